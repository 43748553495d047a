#include "x_session.h"

#include "scratch.h"
#include "wait_for.h"

#include <csignal>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace e2e {
namespace {

// The abstract socket an X server on Linux listens on beside its file: the
// name that servers starting with -displayfd try in turn, which no file left
// behind keeps, and the first address Xlib and xcb connect to.
sockaddr_un abstractSocketOf(const std::string &displayName)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + displayName.substr(1);
    path.copy(address.sun_path + 1, sizeof address.sun_path - 2);
    return address;
}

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
    display_ = std::make_unique<XDisplay>(clientDisplayName());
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
    if (displayNumberHolder_ >= 0)
        close(displayNumberHolder_);
}

void XSession::killServer()
{
    // Xlib ends a client whose connection breaks: the test's own goes first.
    windowManager_.reset();
    display_.reset();
    kill(server_->pid(), SIGKILL);
    waitFor([this] { return holdDisplayNumber() || !server_->running(); });
    if (displayNumberHolder_ < 0)
        holdDisplayNumber();
    server_->waitForExit(kPatience);
}

// Killed, the server leaves its display number free, and the next X server
// started on the machine (by any test) may take it: the program, still
// starting, would connect to that server, or find it listening where its own
// was, and go on. Bound as soon as the dying server lets it go, and never
// listened on, the name keeps other servers off the number until the session
// ends, while a client's connection to it is refused as if nothing were there.
bool XSession::holdDisplayNumber()
{
    const int holder = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = abstractSocketOf(displayName_);
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 +
                                               std::strlen(address.sun_path + 1));
    if (holder >= 0 && bind(holder, reinterpret_cast<const sockaddr *>(&address), length) == 0) {
        displayNumberHolder_ = holder;
        return true;
    }
    if (holder >= 0)
        close(holder);
    return false;
}

std::string XSession::clientDisplayName() const
{
    return options_.clientScreen == 0 ? displayName_
                                      : displayName_ + "." + std::to_string(options_.clientScreen);
}

std::string XSession::describe() const
{
    return "X display " + displayName_ + ", its number " +
           (displayNumberHolder_ >= 0 ? "held by the test since the kill"
                                      : "not held by the test (taken by another server?)") +
           "\n";
}

void XSession::startServer()
{
    // Xvfb writes its display number to the -displayfd descriptor once it
    // accepts clients.
    std::vector<std::string> argv{"Xvfb", "-displayfd", "3"};
    std::vector<ScreenSize> screens{{options_.width, options_.height, options_.depth}};
    screens.insert(screens.end(), options_.moreScreens.begin(), options_.moreScreens.end());
    for (std::size_t number = 0; number < screens.size(); ++number) {
        const ScreenSize &screen = screens[number];
        argv.insert(argv.end(),
                    {"-screen", std::to_string(number),
                     std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x" +
                         std::to_string(screen.depth)});
    }
    argv.insert(argv.end(), {"-dpi", "96", "-nolisten", "tcp"});
    StartedServer server = startReportingServer(Launch{
        .argv = argv,
        .environment = cleanEnvironment(scratch_, ""),
        .stderrFile = options_.log,
        .signalOnTestDeath = SIGTERM, // lets it remove its lock file
    });
    server_ = std::move(server.process);
    displayName_ = ":" + server.line;
    clientEnvironment_ = cleanEnvironment(scratch_, clientDisplayName());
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
