#include "accessibility_bus.h"

#include <sys/stat.h>

namespace e2e {

AccessibilityBus::AccessibilityBus(const std::filesystem::path &scratch,
                                   const Environment &environment)
{
    // The bus launcher and the registry keep their sockets in the runtime
    // directory, which must be private to the user.
    const auto runtime = scratch / "runtime";
    std::filesystem::create_directories(runtime);
    chmod(runtime.c_str(), S_IRWXU);
    const std::string runtimeVariable = "XDG_RUNTIME_DIR=" + runtime.string();
    Environment busEnvironment = environment;
    busEnvironment.push_back(runtimeVariable);

    StartedServer daemon = startReportingServer(Launch{
        .argv = {"dbus-daemon", "--session", "--nofork", "--print-address=3"},
        .environment = busEnvironment,
    });
    daemon_ = std::move(daemon.process);
    address_ = daemon.line;
    // Without the last Qt waits for a screen reader to say that it runs.
    clientVariables_ = {runtimeVariable, "DBUS_SESSION_BUS_ADDRESS=" + address_,
                        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"};
}

} // namespace e2e
