// Reads applications through AT-SPI the way a screen reader does: the tree
// of accessible objects with their roles, names, descriptions and states,
// and the events they send. libatspi and GLib stay inside the .cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct AccessibleNode
{
    std::string role; // AT-SPI's role name: "frame", "push button", ...
    std::string name;
    std::string description;
    std::vector<std::string> states; // AT-SPI's state names, sorted
    std::vector<AccessibleNode> children{};

    bool has(const std::string &state) const;
};

struct ReceivedEvent
{
    std::string type; // "object:property-change:accessible-name", ...
    std::string sourceRole;
    std::string sourceName;
    int detail = 0;
};

// The tree as a screen reader's debugging view shows it, one object a line.
std::string toString(const AccessibleNode &node, int depth = 0);

class ScreenReader
{
public:
    // Connects to the accessibility bus found through the session bus at
    // `sessionBus` and listens to the object events of every application.
    ScreenReader(const std::string &sessionBus, const std::string &display); // throws
    ~ScreenReader();
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    // The tree of the application named `name`, read afresh; none when no
    // such application is registered or it has no window yet.
    std::optional<AccessibleNode> application(const std::string &name);
    // The events received since the last call.
    std::vector<ReceivedEvent> takeEvents();
};

} // namespace e2e
