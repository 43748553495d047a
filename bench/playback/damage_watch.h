// Watches a display for new top-level windows and for every repaint of them,
// through the X DAMAGE extension: each drawing request on a watched window
// is reported as a rectangle, timestamped here on arrival.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

struct DamageRect
{
    std::int64_t timeNs = 0; // CLOCK_MONOTONIC when the notification was read
    xcb_window_t window = 0;
    std::int16_t x = 0, y = 0;
    std::uint16_t width = 0, height = 0;
};

struct MappedWindow
{
    std::int64_t timeNs = 0;
    xcb_window_t window = 0;
};

class DamageWatch
{
public:
    // Connects to $DISPLAY; on failure returns null and says why in `error`.
    static std::unique_ptr<DamageWatch> connect(std::string &error);
    ~DamageWatch();

    int fd() const;
    // Reports top-level windows as they are created (their repaints are
    // recorded from then on, so that the first paint after mapping is not
    // missed) and as they are mapped.
    void watchTopLevels();
    void watchDamage(xcb_window_t window);
    // Reads everything that has arrived without blocking.
    void drain(std::vector<DamageRect> &damage, std::vector<MappedWindow> &mapped);
    // The _NET_WM_PID property of a window, 0 when it has none.
    std::uint32_t windowPid(xcb_window_t window);
    // False once the server has closed the connection.
    bool alive() const;

private:
    DamageWatch(xcb_connection_t *connection, xcb_window_t root, std::uint8_t damageEventBase);

    xcb_connection_t *connection_;
    xcb_window_t root_;
    std::uint8_t damageNotify_;
    xcb_atom_t pidAtom_ = XCB_NONE;
};

std::int64_t monotonicNs();
