#include "x_session.h"

#include "scratch.h"
#include "wait_for.h"

#include <csignal>
#include <stdexcept>

namespace e2e {
namespace {

Environment cleanEnvironment(const std::filesystem::path &scratch, const std::string &display)
{
    Environment environment = privateEnvironment(scratch);
    environment.insert(environment.begin(), {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"});
    return environment;
}

} // namespace

std::string toString(WindowManager windowManager)
{
    return windowManager == WindowManager::Openbox ? "Openbox" : "WithoutWindowManager";
}

XSession::XSession(WindowManager windowManager, const std::filesystem::path &scratch,
                   const ServerOptions &options)
    : scratch_(scratch), options_(options)
{
    startServer();
    display_ = std::make_unique<XDisplay>(displayName_);
    // The server keeps the resources while a client, the test's own
    // connection, stays.
    if (!options_.resources.empty())
        display_->setResources(options_.resources);
    if (windowManager == WindowManager::Openbox)
        startOpenbox();
}

XSession::~XSession()
{
    windowManager_.reset();
    display_.reset();
    server_.reset();
}

void XSession::killServer()
{
    // Xlib ends a client whose connection breaks: the test's own goes first.
    windowManager_.reset();
    display_.reset();
    kill(server_->pid(), SIGKILL);
    server_->waitForExit(kPatience);
}

void XSession::startServer()
{
    // Xvfb writes its display number to the -displayfd descriptor once it
    // accepts clients.
    const std::string size = std::to_string(options_.width) + "x" +
                             std::to_string(options_.height) + "x" + std::to_string(options_.depth);
    StartedServer server = startReportingServer(Launch{
        .argv = {"Xvfb", "-displayfd", "3", "-screen", "0", size, "-dpi", "96", "-nolisten", "tcp"},
        .environment = cleanEnvironment(scratch_, ""),
        .signalOnTestDeath = SIGTERM, // lets it remove its lock file
    });
    server_ = std::move(server.process);
    displayName_ = ":" + server.line;
    clientEnvironment_ = cleanEnvironment(scratch_, displayName_);
}

void XSession::startOpenbox()
{
    // It runs the --startup command once it is up and handling requests;
    // its root properties appear earlier, while a window mapped then may
    // still go unmanaged. Its configuration is the system-wide default:
    // the scratch XDG_CONFIG_HOME holds none of the user's.
    const auto ready = scratch_ / "openbox-ready";
    windowManager_ = std::make_unique<ChildProcess>(
        Launch{.argv = {"openbox", "--sm-disable", "--startup", "touch '" + ready.string() + "'"},
               .environment = clientEnvironment_});
    if (!waitFor(
            [&] { return std::filesystem::exists(ready) && display_->windowManagerRunning(); }))
        throw std::runtime_error("openbox did not take over " + displayName_);
}

} // namespace e2e
