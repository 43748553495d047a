// frame_floor INTERVAL_MS: the least CPU a program can spend on a frame. A
// bare X client with a window of anim's size at the baseline's place, and
// eight 145 x 145 pictures of plain colours kept in the server; every
// INTERVAL_MS a periodic timerfd wakes it, and one CopyArea of the next
// picture to 8,8 is written straight to the socket. Nothing else runs per
// frame: one blocking read, which both waits and takes the expiration, and
// one write, which wakes the server. It asks for the real-time round-robin
// priority that anim asks for at its first tick, so that both are measured
// on the same terms; without it, it goes on as it is. It never reads from the
// server after its start and runs until it is killed.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

constexpr std::uint16_t kWindowWidth = 272;
constexpr std::uint16_t kWindowHeight = 222;
constexpr std::int16_t kWindowX = 561;
constexpr std::int16_t kWindowY = 132;
constexpr std::uint16_t kSide = 145;
constexpr std::int16_t kImageAt = 8;
constexpr int kPictures = 8;
constexpr std::uint32_t kBackground = 0xf0f0f0;
constexpr int kRealtimePriority = 10;
constexpr long kNanosecondsPerMillisecond = 1000000;
constexpr long kNanosecondsPerSecond = 1000000000;

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Waits for room only when the server has fallen behind (xcb's socket does
// not block).
bool SendWhole(int socket, const void *request, std::size_t size)
{
    const char *rest = static_cast<const char *>(request);
    while (size > 0) {
        const ssize_t written = send(socket, rest, size, MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (written < 0) {
            pollfd room{socket, POLLOUT, 0};
            poll(&room, 1, -1);
            continue;
        }
        rest += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const long interval = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (interval <= 0) {
        std::fprintf(stderr, "usage: frame_floor INTERVAL_MS\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "frame_floor: cannot connect to the X server\n");
        return 1;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t background = kBackground;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, kWindowX, kWindowY,
                      kWindowWidth, kWindowHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, &background);
    // How the recorder tells the program's window.
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                        32, 1, &pid);

    const std::uint32_t noExposures = 0;
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_pixmap_t pictures[kPictures];
    for (int k = 0; k < kPictures; ++k) {
        pictures[k] = xcb_generate_id(c);
        xcb_create_pixmap(c, screen->root_depth, pictures[k], window, kSide, kSide);
        const std::uint32_t colour = 0x202020u * static_cast<std::uint32_t>(k + 1);
        const xcb_gcontext_t fill = xcb_generate_id(c);
        xcb_create_gc(c, fill, pictures[k], XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t all{0, 0, kSide, kSide};
        xcb_poly_fill_rectangle(c, pictures[k], fill, 1, &all);
        xcb_free_gc(c, fill);
    }
    xcb_map_window(c, window);
    // Everything above is in the server before the first frame.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    const int socket = xcb_get_file_descriptor(c);

    sched_param priority{};
    priority.sched_priority = kRealtimePriority;
    sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &priority);

    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    const long period = interval * kNanosecondsPerMillisecond;
    const timespec every{period / kNanosecondsPerSecond, period % kNanosecondsPerSecond};
    const itimerspec schedule{every, every};
    if (timer < 0 || timerfd_settime(timer, 0, &schedule, nullptr) != 0) {
        std::perror("frame_floor: timerfd");
        return 1;
    }
    xcb_copy_area_request_t copy{};
    copy.major_opcode = XCB_COPY_AREA;
    copy.length = sizeof copy / 4;
    copy.dst_drawable = window;
    copy.gc = gc;
    copy.dst_x = kImageAt;
    copy.dst_y = kImageAt;
    copy.width = kSide;
    copy.height = kSide;
    for (int frame = 0;; frame = (frame + 1) % kPictures) {
        std::uint64_t expirations = 0;
        if (read(timer, &expirations, sizeof expirations) != sizeof expirations)
            return 1;
        copy.src_drawable = pictures[frame];
        if (!SendWhole(socket, &copy, sizeof copy))
            return 1;
    }
}
