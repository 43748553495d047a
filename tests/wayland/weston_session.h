// A private weston for one test: the headless backend with the desktop
// shell, its own runtime directory and socket, and a driver module through
// which the test moves the pointer, clicks, lists the windows on screen and
// reads the screen's pixels.
#pragma once

#include "child_process.h"
#include "driver_connection.h"
#include "image.h"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// The one output, in global compositor coordinates.
inline constexpr Rect kScreen{0, 0, 1280, 1024};

struct View
{
    pid_t pid = 0;     // of the client that made the surface; 0 for weston's own
    Rect place;        // the surface in global coordinates
    std::string role;  // such as "xdg_toplevel"; "-" for none
    std::string appId; // "-" for none
    std::string title;
};

class WestonSession
{
public:
    // `scratch` holds the runtime directory, the configuration, the log
    // and the clients' home. Returns once weston answers its driver.
    explicit WestonSession(const std::filesystem::path &scratch); // throws

    // For clients of this compositor only: no X display to fall back on.
    const Environment &clientEnvironment() const { return clientEnvironment_; }
    const std::filesystem::path &logFile() const { return logFile_; }
    // The compositor's process, for tests of what its end does to clients.
    ChildProcess &compositor() { return *compositor_; }

    std::vector<View> views(); // topmost first
    void movePointer(Point to);
    void pressButton();
    void releaseButton();
    Image grab(const Rect &area);

private:
    std::filesystem::path logFile_;
    Environment clientEnvironment_;
    std::unique_ptr<ChildProcess> compositor_;
    // Closed first, which tells weston to end.
    std::unique_ptr<DriverConnection> driver_;
};

} // namespace e2e
