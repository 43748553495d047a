// A private session bus for one test, on which the accessibility bus of
// AT-SPI is started on demand, as on a desktop with a screen reader.
#pragma once

#include "child_process.h"

#include <filesystem>
#include <memory>
#include <string>

namespace e2e {

class AccessibilityBus
{
public:
    // `scratch` holds the runtime directory; `environment` is the clients'.
    AccessibilityBus(const std::filesystem::path &scratch, const Environment &environment);

    const std::string &address() const { return address_; }
    // What a client adds to its environment to use the bus, with Qt's
    // accessibility switched on.
    const Environment &clientVariables() const { return clientVariables_; }

private:
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
    Environment clientVariables_;
};

} // namespace e2e
