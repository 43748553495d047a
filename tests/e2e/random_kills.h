// The display killed at random moments of the program's life, from its start
// on, on a machine whose every core is busy: each program ends with status 1
// and exactly one line of its own, never with a signal (and a core file).
#pragma once

#include "child_process.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace e2e {

// A display server of one program's own, to be killed under it.
class KillableDisplay
{
public:
    virtual ~KillableDisplay() = default;
    virtual const Environment &clientEnvironment() const = 0;
    virtual void kill() = 0; // as a crash would
    // Which display it was, and what is left of it, for a failure's evidence.
    virtual std::string describe() const = 0;
};

using DisplayMaker =
    std::function<std::unique_ptr<KillableDisplay>(const std::filesystem::path &scratch)>;

// Starts `kills` programs (`executable`), several side by side, each on a
// display made by `makeDisplay`; every other one lacks a frame, so that its
// error box is open. Kills each display at a random moment of the program's
// first seconds and checks how the program ends. Prints the outcomes.
void expectOneLineAfterEachRandomKill(const std::filesystem::path &executable,
                                      const DisplayMaker &makeDisplay);

} // namespace e2e
