// Starts a program on the X display of $DISPLAY in the current directory and
// reports, for the first top-level window it maps (the main window or an
// error box): the time from start to the mapping, the program's peak
// resident size then, and how many pixels of the window are black at that
// moment (the program is stopped while the window is read, so that it
// cannot paint first).
//
// usage: fault_probe PROGRAM
// prints: map_ms=<ms> vmhwm_kib=<KiB> black_pixels=<count> pixels=<count>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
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

long blackPixels(Display *display, Window window, long *pixels)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return -1;
    XImage *image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    long black = 0;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            black += (XGetPixel(image, x, y) & 0xFFFFFF) == kBlack;
    *pixels = long{attributes.width} * attributes.height;
    XDestroyImage(image);
    return black;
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
    long pixels = 0;
    const long black = window != 0 ? blackPixels(display, window, &pixels) : -1;
    const long peak = peakResidentKib(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (window == 0) {
        std::printf("map_ms=none vmhwm_kib=%ld black_pixels=none pixels=none\n", peak);
        return 1;
    }
    std::printf(
        "map_ms=%lld vmhwm_kib=%ld black_pixels=%ld pixels=%ld\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(mapped - started).count()),
        peak, black, pixels);
    XCloseDisplay(display);
    return 0;
}
