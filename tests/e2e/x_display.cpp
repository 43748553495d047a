/*
 * Drives one X connection for the tests: it reads window properties, geometry and pixels, sends
 * close requests and resources, and waits for windows to be mapped. Property reads meet in
 * property(), from which cardinals() takes 32-bit items and text() takes 8-bit data. Queries about
 * a window give an empty or false result when the window is gone, which relies on the error
 * handler the constructor installs; only a failed connection or a failed grab throws.
 * watchMappings() has to run before the program under test starts, since waitForMapping() sees
 * only events the server was asked to send.
 */
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdexcept>

namespace e2e {
namespace {

// In 32-bit units, as XGetWindowProperty counts: room for a window's icons
// in several sizes (_NET_WM_ICON), read whole.
constexpr long kLongestProperty = 1L << 20;

// Windows of the program come and go while they are inspected; a request
// about a vanished window is an answer ("not there"), not a reason to exit.
int ignoreErrors(Display *, XErrorEvent *)
{
    // Xlib ignores this value. Its default handler would print the error and exit, while here the
    // failed call simply returns its failure status to the caller.
    return 0;
}

// One channel of a pixel, by its mask, widened to 8 bits the way the server
// widens it for a deeper visual: its top bits repeated below it.
std::uint32_t channel(unsigned long pixel, unsigned long mask)
{
    // A mask with no bits set would keep the search for its lowest bit below from ending properly.
    if (mask == 0)
        return 0;
    // For the mask 0x07E0 of a 16-bit visual this finds shift 5, and the next loop finds 6 bits.
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    int bits = 0;
    while (((mask >> (shift + bits)) & 1) != 0)
        ++bits;
    std::uint32_t value = static_cast<std::uint32_t>((pixel & mask) >> shift);
    // Five bits 10110 (22) give 22 << 3 = 176 in the first pass and 22 >> 2 = 5 in the second,
    // together 181. An 8-bit channel passes unchanged in one pass, and a 10-bit one keeps its top
    // 8 bits.
    std::uint32_t wide = 0;
    for (int filled = 0; filled < 8; filled += bits)
        wide |= filled + bits <= 8 ? value << (8 - filled - bits) : value >> (filled + bits - 8);
    return wide & 0xff;
}

} // namespace

XDisplay::XDisplay(const std::string &name) : display_(XOpenDisplay(name.c_str()))
{
    if (!display_)
        throw std::runtime_error("cannot connect to X display " + name);
    // The handler belongs to the whole process, not to this connection.
    XSetErrorHandler(ignoreErrors);
}

XDisplay::~XDisplay()
{
    // The constructor throws before an object with a null connection can exist, so there is always
    // one to close here.
    XCloseDisplay(display_);
}

// This is a request only: the client may answer late or keep the window, so the caller has to
// watch for the result. Whether the window lists WM_DELETE_WINDOW among its protocols is not
// checked.
void XDisplay::askToClose(WindowId window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

void XDisplay::setResources(const std::string &resources)
{
    const Atom atom = XInternAtom(display_, "RESOURCE_MANAGER", False);
    // The length counts bytes, without the string's terminating null, and the previous resources
    // are replaced as a whole.
    XChangeProperty(display_, DefaultRootWindow(display_), atom, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(resources.data()),
                    static_cast<int>(resources.size()));
    // Waits until the server has handled the change, so that a client started after this call
    // reads the new resources.
    XSync(display_, False);
}

// Accepts a property of any type; callers tell usable values by the format alone.
std::optional<XDisplay::Property> XDisplay::property(WindowId window, const char *name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const Atom atom = XInternAtom(display_, name, False);
    // A property the window lacks also returns Success, but with null data, so both checks are
    // needed. A property that exists with no items has non-null data and gives a value with empty
    // contents.
    if (XGetWindowProperty(display_, window, atom, 0, kLongestProperty, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success ||
        !data)
        return std::nullopt;
    Property value{.format = format};
    // A 16-bit property leaves both containers empty: cardinals() rejects it by its format and
    // text() returns an empty string.
    if (format == 8)
        value.bytes.assign(reinterpret_cast<char *>(data), count);
    else if (format == 32) // Xlib hands 32-bit items over as longs
        value.items.assign(reinterpret_cast<unsigned long *>(data),
                           reinterpret_cast<unsigned long *>(data) + count);
    XFree(data);
    return value;
}

// The type need not be CARDINAL: windowManagerRunning() reads a window id through this method too.
std::optional<std::vector<unsigned long>> XDisplay::cardinals(WindowId window, const char *name)
{
    auto value = property(window, name);
    if (!value || value->format != 32)
        return std::nullopt;
    return std::move(value->items);
}

// A missing property, an empty one and one that is not 8-bit all come back as an empty string.
std::string XDisplay::text(WindowId window, const char *name)
{
    auto value = property(window, name);
    return value ? std::move(value->bytes) : std::string();
}

void XDisplay::collect(WindowId window, pid_t pid, std::vector<WindowId> &found)
{
    // A program's own window is one; the native windows inside it are parts
    // of it, not windows of their own.
    const auto owner = cardinals(window, "_NET_WM_PID");
    // The search stops at the first window of the program on each branch, even when that window is
    // hidden and so not added.
    if (owner && owner->size() == 1 && static_cast<pid_t>((*owner)[0]) == pid) {
        if (isShown(window))
            found.push_back(window);
        return;
    }
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // The window may have vanished since its parent listed it; its branch then adds nothing.
    if (!XQueryTree(display_, window, &root, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i)
        collect(children[i], pid, found);
    // The list is null for a window without children, and XFree must not be given null.
    if (children)
        XFree(children);
}

std::vector<WindowId> XDisplay::shownWindowsOf(pid_t pid)
{
    std::vector<WindowId> found;
    collect(DefaultRootWindow(display_), pid, found);
    return found;
}

bool XDisplay::isShown(WindowId window)
{
    // IsViewable requires every ancestor to be mapped as well, so a mapped window inside an
    // unmapped frame counts as not shown.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

std::string XDisplay::netWmName(WindowId window)
{
    return text(window, "_NET_WM_NAME");
}

std::string XDisplay::wmName(WindowId window)
{
    return text(window, "WM_NAME");
}

std::string XDisplay::wmClass(WindowId window)
{
    const std::string raw = text(window, "WM_CLASS"); // "instance\0class\0"
    const auto split = raw.find('\0');
    if (split == std::string::npos)
        return raw;
    // "xterm\0XTerm\0" becomes "xterm/XTerm": reading the second part as a C string drops the
    // final null.
    return raw.substr(0, split) + "/" + std::string(raw.c_str() + split + 1);
}

std::optional<std::vector<unsigned long>> XDisplay::netWmIcon(WindowId window)
{
    return cardinals(window, "_NET_WM_ICON");
}

std::vector<Rect> XDisplay::descendantRects(WindowId window)
{
    std::vector<Rect> rects;
    // Windows still to be searched. The starting window is only searched, so its own rectangle is
    // not in the result.
    std::vector<WindowId> pending{window};
    while (!pending.empty()) {
        const WindowId parentWindow = pending.back();
        pending.pop_back();
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, parentWindow, &root, &parent, &children, &count))
            continue;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            Window child = 0;
            int x = 0, y = 0;
            if (XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable &&
                XTranslateCoordinates(display_, children[i], window, 0, 0, &x, &y, &child))
                rects.push_back({x, y, attributes.width, attributes.height});
            // Queued even when no rectangle was added; the descendants of an unmapped window are
            // not viewable, so they add none either.
            pending.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    return rects;
}

std::optional<Rect> XDisplay::clientRect(WindowId window)
{
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0, y = 0;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame, so the origin is translated to the root instead.
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return Rect{x, y, attributes.width, attributes.height};
}

std::optional<FrameExtents> XDisplay::frameExtents(WindowId window)
{
    const auto values = cardinals(window, "_NET_FRAME_EXTENTS");
    if (!values || values->size() != 4)
        return std::nullopt;
    const auto &v = *values;
    // The property stores left, right, top, bottom, the same order as the fields of FrameExtents.
    return FrameExtents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                        static_cast<int>(v[3])};
}

bool XDisplay::windowManagerRunning()
{
    const auto check = cardinals(DefaultRootWindow(display_), "_NET_SUPPORTING_WM_CHECK");
    XWindowAttributes attributes;
    // The property can outlast the window manager that set it, so the window it names must still
    // exist.
    return check && check->size() == 1 && XGetWindowAttributes(display_, (*check)[0], &attributes);
}

Image XDisplay::grab(const Rect &onRoot)
{
    // A rectangle reaching outside the root window makes the request fail, which ends in the
    // exception below.
    XImage *shot = XGetImage(display_, DefaultRootWindow(display_), onRoot.x, onRoot.y,
                             static_cast<unsigned>(onRoot.width),
                             static_cast<unsigned>(onRoot.height), AllPlanes, ZPixmap);
    if (!shot)
        throw std::runtime_error("cannot grab " + toString(onRoot));
    Image image(onRoot.width, onRoot.height, 0);
    for (int y = 0; y < onRoot.height; ++y)
        for (int x = 0; x < onRoot.width; ++x) {
            // In a 16-bit visual, pure red 0xF800 becomes 0xFF0000; the top byte of the result
            // stays 0.
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.set(x, y,
                      channel(pixel, shot->red_mask) << 16 | channel(pixel, shot->green_mask) << 8 |
                          channel(pixel, shot->blue_mask));
        }
    XDestroyImage(shot);
    return image;
}

Image XDisplay::grabScreen()
{
    const Screen *screen = DefaultScreenOfDisplay(display_);
    return grab(Rect{0, 0, screen->width, screen->height});
}

void XDisplay::watchMappings()
{
    // On the root this reports changes to its direct children only, not to windows deeper in the
    // tree.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    // The selection is in force on the server once this returns; events already queued are kept.
    XSync(display_, False);
}

// Events read here are consumed: a window of another process, or one without _NET_WM_PID yet, is
// passed over and will not be reported by a later call.
std::optional<WindowId> XDisplay::waitForMapping(pid_t pid, std::chrono::milliseconds patience)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + patience;
    for (;;) {
        // The queue is emptied before polling, because Xlib may already have read events from the
        // socket, for instance during the property request below, and poll would not see those.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != MapNotify || event.xmap.event != DefaultRootWindow(display_))
                continue;
            const auto owner = cardinals(event.xmap.window, "_NET_WM_PID");
            if (owner && owner->size() == 1 && static_cast<pid_t>((*owner)[0]) == pid)
                return event.xmap.window;
        }
        // Measured from the fixed deadline, so unrelated events do not prolong the wait. Less than
        // a millisecond left rounds down to 0 and counts as expired.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{ConnectionNumber(display_), POLLIN, 0};
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
    }
}

} // namespace e2e
