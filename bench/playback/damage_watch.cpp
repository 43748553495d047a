/*
 * Talks to the X server over a connection of its own and turns its events into timestamped
 * records. Connecting also looks up the DAMAGE extension's event base and the atom that windowPid
 * needs. After watchTopLevels, drain subscribes each window created under the root to damage as it
 * reads the creation event, so its later drawing comes back through the same queue. Requests are
 * flushed at once because a caller may go straight to waiting on fd().
 */
#include "damage_watch.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <xcb/damage.h>

std::int64_t monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Seconds are widened to 64 bits before the multiplication, so 2 s and 5 ns give 2000000005
    // even where time_t is narrower.
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

std::unique_ptr<DamageWatch> DamageWatch::connect(std::string &error)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect hands back an object even on failure, and it still has to be released.
        xcb_disconnect(connection);
        error = "cannot connect to the X display";
        return nullptr;
    }
    // This reply belongs to the connection's cache, so it is not freed here and must not be used
    // after a disconnect.
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        xcb_disconnect(connection);
        error = "the X server has no DAMAGE extension";
        return nullptr;
    }
    // The extension refuses requests until the client has announced its version.
    std::free(xcb_damage_query_version_reply(
        connection,
        xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));

    // The display string picks the screen, and only that screen's root is watched.
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    return std::unique_ptr<DamageWatch>(
        new DamageWatch(connection, screens.data->root, damage->first_event));
}

DamageWatch::DamageWatch(xcb_connection_t *connection, xcb_window_t root,
                         std::uint8_t damageEventBase)
    : connection_(connection), root_(root),
      damageNotify_(static_cast<std::uint8_t>(damageEventBase + XCB_DAMAGE_NOTIFY))
{
    const char name[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
    // Without a reply the atom stays XCB_NONE, and windowPid then finds no property and returns 0.
    if (atom)
        pidAtom_ = atom->atom;
    std::free(atom);
}

DamageWatch::~DamageWatch()
{
    xcb_disconnect(connection_);
}

int DamageWatch::fd() const
{
    // The descriptor still belongs to the connection: callers may poll it but must not close it.
    return xcb_get_file_descriptor(connection_);
}

bool DamageWatch::alive() const
{
    return !xcb_connection_has_error(connection_);
}

void DamageWatch::watchTopLevels()
{
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Existing windows are not listed, so this has to run before the program to be observed
    // starts.
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

void DamageWatch::watchDamage(xcb_window_t window)
{
    // Raw rectangles: one notification per drawing request, nothing merged.
    xcb_damage_create(connection_, xcb_generate_id(connection_), window,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection_);
}

void DamageWatch::drain(std::vector<DamageRect> &damage, std::vector<MappedWindow> &mapped)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
        const std::int64_t now = monotonicNs();
        // The top bit only marks events sent by another client. Errors of unchecked requests, such
        // as watching a window that has already gone, arrive as type 0, match no branch and are
        // just freed.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == damageNotify_) {
            const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
            damage.push_back({now, notify->drawable, notify->area.x, notify->area.y,
                              notify->area.width, notify->area.height});
        } else if (type == XCB_CREATE_NOTIFY) {
            const auto *create = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            if (create->parent == root_)
                watchDamage(create->window);
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            // Override-redirect windows are typically menus and tooltips, so they are not reported
            // as mapped, though their damage is still recorded.
            if (map->event == root_ && !map->override_redirect)
                mapped.push_back({now, map->window});
        }
        std::free(event);
    }
}

std::uint32_t DamageWatch::windowPid(xcb_window_t window)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    std::uint32_t pid = 0;
    // Anything but exactly one 32-bit value counts as no pid.
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&pid, xcb_get_property_value(reply), sizeof pid);
    std::free(reply);
    return pid;
}
