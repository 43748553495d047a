// The test's own connection to an X server: reads window state and pixels
// the way a user would see them. Xlib stays inside the .cpp (its macros
// clash with ordinary names).
#pragma once

#include "image.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

struct _XDisplay;

namespace e2e {

using WindowId = unsigned long;

struct FrameExtents
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

class XDisplay
{
public:
    explicit XDisplay(const std::string &name); // throws when it cannot connect
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // Windows anywhere in the tree whose _NET_WM_PID is `pid` and that are on screen.
    std::vector<WindowId> shownWindowsOf(pid_t pid);
    bool isShown(WindowId window);
    std::string netWmName(WindowId window); // _NET_WM_NAME, UTF-8
    std::string wmName(WindowId window);    // WM_NAME
    std::string wmClass(WindowId window);   // "instance/class"
    // _NET_WM_ICON: width, height and the ARGB pixels of each icon in turn.
    std::optional<std::vector<unsigned long>> netWmIcon(WindowId window);
    // The mapped windows inside `window`, at any depth, in its coordinates.
    std::vector<Rect> descendantRects(WindowId window);
    // The client area in root coordinates.
    std::optional<Rect> clientRect(WindowId window);
    std::optional<FrameExtents> frameExtents(WindowId window);
    bool windowManagerRunning();
    // Asks the window's client to close it, as a window manager's close button does.
    void askToClose(WindowId window);
    // Sets the resources clients read at start-up (RESOURCE_MANAGER).
    void setResources(const std::string &resources);
    Image grab(const Rect &onRoot);
    Image grabScreen();
    // Top-level windows mapped from now on are seen by waitForMapping.
    void watchMappings();
    // The first top-level window of `pid` mapped since watchMappings, as soon
    // as the server reports it.
    std::optional<WindowId> waitForMapping(pid_t pid, std::chrono::milliseconds patience);

private:
    struct Property
    {
        int format = 0;                     // 8, 16 or 32 bits per item
        std::string bytes{};                // format 8
        std::vector<unsigned long> items{}; // format 32
    };
    std::optional<Property> property(WindowId window, const char *name);
    std::optional<std::vector<unsigned long>> cardinals(WindowId window, const char *name);
    std::string text(WindowId window, const char *name);
    void collect(WindowId window, pid_t pid, std::vector<WindowId> &found);

    _XDisplay *display_;
};

} // namespace e2e
