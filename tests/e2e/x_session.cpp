#include "x_session.h"

#include "scratch.h"
#include "wait_for.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace e2e {
namespace {

Environment cleanEnvironment(const std::filesystem::path &scratch, const std::string &display)
{
    Environment environment = privateEnvironment(scratch);
    environment.insert(environment.begin(), {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb"});
    return environment;
}

// Xvfb writes its display number to the -displayfd descriptor once it accepts clients.
std::string readDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = Clock::now() + kPatience;
    while (number.empty() || number.back() != '\n') {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        pollfd readable{fd, POLLIN, 0};
        char c = 0;
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0 || read(fd, &c, 1) != 1)
            throw std::runtime_error("Xvfb did not report a display number");
        number += c;
    }
    number.pop_back();
    return number;
}

} // namespace

std::string toString(WindowManager windowManager)
{
    return windowManager == WindowManager::Openbox ? "Openbox" : "WithoutWindowManager";
}

XSession::XSession(WindowManager windowManager, const std::filesystem::path &scratch)
    : scratch_(scratch)
{
    startServer();
    display_ = std::make_unique<XDisplay>(displayName_);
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
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    try {
        server_ = std::make_unique<ChildProcess>(Launch{
            .argv = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-dpi", "96",
                     "-nolisten", "tcp"},
            .environment = cleanEnvironment(scratch_, ""),
            .passedFd = pipeFds[1],
            .signalOnTestDeath = SIGTERM, // lets it remove its lock file
        });
    } catch (...) {
        close(pipeFds[1]);
        close(pipeFds[0]);
        throw;
    }
    close(pipeFds[1]); // the server holds the only writer now, so its end is seen
    try {
        displayName_ = ":" + readDisplayNumber(pipeFds[0]);
    } catch (...) {
        close(pipeFds[0]);
        throw;
    }
    close(pipeFds[0]);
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
