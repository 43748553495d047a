// A private X server (Xvfb) for one test, optionally with a window manager,
// and the test's own connection to it.
#pragma once

#include "child_process.h"
#include "x_display.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

enum class WindowManager
{
    Without,
    Openbox
};

std::string toString(WindowManager windowManager);

struct ScreenSize
{
    int width = 0;
    int height = 0;
    int depth = 24;
};

struct ServerOptions
{
    int width = 1280;
    int height = 1024;
    int depth = 24; // bits per pixel of the screen's default visual
    // The display's screens after the first one, from screen 1 on.
    std::vector<ScreenSize> moreScreens{};
    // The screen the clients use, the test's own connection among them:
    // DISPLAY=":N.1" for 1.
    int clientScreen = 0;
    // The X resources clients read, as "Xft.dpi:\t144\n"; none when empty.
    std::string resources{};
    // Where the server's messages go; to the test's own standard error when empty.
    std::filesystem::path log{};
};

class XSession
{
public:
    // `scratch` holds the clients' home and configuration directories.
    XSession(WindowManager windowManager, const std::filesystem::path &scratch,
             const ServerOptions &options = {}); // throws
    ~XSession();

    // The server's display, ":N".
    const std::string &displayName() const { return displayName_; }
    // The display and screen its clients use: ":N", or ":N.S" for another
    // screen than the first.
    std::string clientDisplayName() const;
    XDisplay &display() { return *display_; }
    // A clean environment for clients of this server; nothing of the
    // caller's desktop settings leaks into the program under test.
    const Environment &clientEnvironment() const { return clientEnvironment_; }
    // Kills the server outright, as a crash would; the test's own
    // connection goes with it. The display number stays taken until the
    // session ends.
    void killServer();
    // The server's process, for tests of a server that stops answering.
    ChildProcess &server() { return *server_; }
    bool serverAlive() const { return display_ != nullptr; }
    // The display's name and whether the test still holds its number, for a
    // failure's evidence.
    std::string describe() const;

private:
    void startServer();
    void startOpenbox();
    bool holdDisplayNumber();

    std::filesystem::path scratch_;
    ServerOptions options_;
    std::unique_ptr<ChildProcess> server_;
    std::string displayName_;
    Environment clientEnvironment_;
    std::unique_ptr<XDisplay> display_;
    std::unique_ptr<ChildProcess> windowManager_;
    int displayNumberHolder_ = -1; // a socket, once the server is killed
};

} // namespace e2e
