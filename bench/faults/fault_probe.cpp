// Starts a program on the X display of $DISPLAY in the current directory and
// reports, for the first top-level window it maps (the main window or an
// error box): the time from start to the mapping, the program's peak
// resident size then, and how many pixels of the window show the screen's
// black at that moment (the program is stopped while the window is read).
//
// Stopping the program at the mapping cannot hold back a paint it has already
// sent, so the window is caught bare in some runs and with some of its
// content in others, and the strokes of its text have black pixels of their
// own. The screen's black covers areas, so a black pixel counts as such only
// when its neighbours in the window are black too; the others are counted
// apart, as drawn black.
//
// usage: fault_probe PROGRAM
// prints: map_ms=<ms> vmhwm_kib=<KiB> black_pixels=<count> drawn_black=<count>
//         pixels=<count>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(60);
constexpr unsigned long kBlack = 0x000000;

long peakResidentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

bool ownedBy(Display *display, Window window, pid_t pid)
{
    const Atom atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, atom, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr)
        return false;
    const bool owned = format == 32 && count == 1 &&
                       static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == pid;
    XFree(data);
    return owned;
}

// The first window of `pid` mapped on the root, or 0 when none comes in time.
Window waitForMapping(Display *display, pid_t pid, Clock::time_point deadline)
{
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display) &&
                ownedBy(display, event.xmap.window, pid))
                return event.xmap.window;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0)
            return 0;
    }
}

struct BlackCount
{
    long inAreas = 0; // black with all its neighbours in the window
    long drawn = 0;   // the other black pixels: strokes of text, picture detail
    long pixels = 0;
};

bool blackAt(XImage *image, int x, int y)
{
    return (XGetPixel(image, x, y) & 0xFFFFFF) == kBlack;
}

bool blackAround(XImage *image, int x, int y, int width, int height)
{
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
            if (!blackAt(image, nx, ny))
                return false;
    return true;
}

std::optional<BlackCount> countBlack(Display *display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return std::nullopt;
    const int width = attributes.width, height = attributes.height;
    XImage *image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    BlackCount count;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (blackAt(image, x, y))
                ++(blackAround(image, x, y, width, height) ? count.inAreas : count.drawn);
    count.pixels = long{width} * height;
    XDestroyImage(image);
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fault_probe PROGRAM\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "fault_probe: cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(argv[1], argv[1], static_cast<char *>(nullptr));
        _exit(127);
    }
    const Window window = waitForMapping(display, pid, started + kPatience);
    const auto mapped = Clock::now();
    kill(pid, SIGSTOP);
    const std::optional<BlackCount> black =
        window != 0 ? countBlack(display, window) : std::nullopt;
    const long peak = peakResidentKib(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (window == 0 || !black) {
        std::printf("map_ms=none vmhwm_kib=%ld black_pixels=none drawn_black=none pixels=none\n",
                    peak);
        return 1;
    }
    std::printf(
        "map_ms=%lld vmhwm_kib=%ld black_pixels=%ld drawn_black=%ld pixels=%ld\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(mapped - started).count()),
        peak, black->inAreas, black->drawn, black->pixels);
    XCloseDisplay(display);
    return 0;
}
