/*
 * Keeps a libatspi client running for the life of a ScreenReader and copies what it reports into
 * plain structs, so that no GObject reference leaves these functions. application() and
 * takeEvents() first run GLib's main context, through which onEvent() fills the file-wide
 * `received`. application() then searches the desktop's children and copies the matching one
 * recursively with read(). The listener and the event list belong to the process, so only one
 * ScreenReader may exist at a time.
 */
#include "screen_reader.h"

#include <algorithm>
#include <atspi/atspi.h>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace e2e {
namespace {

std::vector<ReceivedEvent> received;

// libatspi hands its events and replies over through GLib's main loop.
void dispatchPending()
{
    // FALSE makes an iteration return at once rather than block; the loop ends when nothing more
    // is ready.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// Takes over a string that libatspi allocated, so the caller must not free it; null becomes an
// empty string.
std::string taken(gchar *text)
{
    std::string value = text != nullptr ? text : "";
    g_free(text);
    return value;
}

std::string nameOf(AtspiAccessible *object)
{
    return taken(atspi_accessible_get_name(object, nullptr));
}

std::string roleOf(AtspiAccessible *object)
{
    return taken(atspi_accessible_get_role_name(object, nullptr));
}

std::vector<std::string> statesOf(AtspiAccessible *object)
{
    std::vector<std::string> names;
    AtspiStateSet *set = atspi_accessible_get_state_set(object);
    GArray *states = atspi_state_set_get_states(set);
    auto *stateClass = static_cast<GEnumClass *>(g_type_class_ref(ATSPI_TYPE_STATE_TYPE));
    for (guint i = 0; i < states->len; ++i) {
        const GEnumValue *value = g_enum_get_value(stateClass, g_array_index(states, gint, i));
        // A state number that the enum class does not know has no nick and is left out.
        if (value != nullptr)
            names.emplace_back(value->value_nick);
    }
    g_type_class_unref(stateClass);
    g_array_free(states, TRUE);
    g_object_unref(set);
    std::sort(names.begin(), names.end());
    return names;
}

AccessibleNode read(AtspiAccessible *object)
{
    AccessibleNode node{.role = roleOf(object),
                        .name = nameOf(object),
                        .description = taken(atspi_accessible_get_description(object, nullptr)),
                        .states = statesOf(object)};
    const gint count = atspi_accessible_get_child_count(object, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(object, i, nullptr);
        // The tree lives in another process, so a child counted above may be gone by the time it
        // is fetched.
        if (child == nullptr)
            continue;
        node.children.push_back(read(child));
        g_object_unref(child);
    }
    return node;
}

// Runs inside dispatchPending(). The role and name are asked for on delivery, so they may be newer
// than the event itself. The callback owns the event and must free it, after the last use of its
// source.
void onEvent(AtspiEvent *event, void *)
{
    received.push_back({.type = event->type,
                        .sourceRole = roleOf(event->source),
                        .sourceName = nameOf(event->source),
                        .detail = event->detail1});
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

AtspiEventListener *listener = nullptr;

} // namespace

bool AccessibleNode::has(const std::string &state) const
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// At depth 1, a "frame" named "A" with states active and visible gives two spaces, then [frame]
// "A" {active visible}; an empty description leaves out its parentheses.
std::string toString(const AccessibleNode &node, int depth)
{
    std::string line = std::string(2 * depth, ' ') + "[" + node.role + "] \"" + node.name + "\"";
    if (!node.description.empty())
        line += " (" + node.description + ")";
    std::string states;
    for (const auto &state : node.states)
        states += (states.empty() ? "" : " ") + state;
    line += " {" + states + "}\n";
    for (const auto &child : node.children)
        line += toString(child, depth + 1);
    return line;
}

ScreenReader::ScreenReader(const std::string &sessionBus, const std::string &display)
{
    // libatspi finds the accessibility bus through these; nothing of the
    // desktop the test runs on may lead it elsewhere.
    setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus.c_str(), 1);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("AT_SPI_BUS_ADDRESS");
    // Reads the environment set above, so it must come after it; a non-zero result means an
    // earlier initialisation is still in force.
    if (atspi_init() != 0)
        throw std::runtime_error("AT-SPI was set up already in this process");
    listener = atspi_event_listener_new(onEvent, nullptr, nullptr);
    for (const char *type : {"object:property-change", "object:state-changed", "focus:"})
        if (!atspi_event_listener_register(listener, type, nullptr))
            throw std::runtime_error(std::string("cannot listen to ") + type + " events");
}

ScreenReader::~ScreenReader()
{
    g_object_unref(listener);
    listener = nullptr;
    atspi_exit();
}

std::optional<AccessibleNode> ScreenReader::application(const std::string &name)
{
    dispatchPending();
    AtspiAccessible *desktop = atspi_get_desktop(0);
    atspi_accessible_clear_cache(desktop);
    std::optional<AccessibleNode> found;
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count && !found; ++i) {
        AtspiAccessible *app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (app == nullptr)
            continue;
        // What the program says now, not what an earlier reading saw.
        atspi_accessible_set_cache_mask(app, ATSPI_CACHE_NONE);
        // An application without children counts as absent, so a caller can poll until its window
        // is there.
        if (nameOf(app) == name && atspi_accessible_get_child_count(app, nullptr) > 0)
            found = read(app);
        g_object_unref(app);
    }
    g_object_unref(desktop);
    return found;
}

std::vector<ReceivedEvent> ScreenReader::takeEvents()
{
    dispatchPending();
    // Leaves the list empty, so no event is handed out twice.
    return std::exchange(received, {});
}

} // namespace e2e
