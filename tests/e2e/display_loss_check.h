// How the program ends when its display (the X server or the compositor)
// goes away under it, or does not answer when it starts: with status 1 and
// one line on standard error, never with a signal (and a core file).
#pragma once

#include "child_process.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace e2e {

// Waits for `program`, whose display has just gone, to end, and checks its
// status and that it wrote exactly one line after `errorsBefore`, what
// `programErrors` returned before the display went.
void expectEndOfDisplayLoss(ChildProcess &program,
                            const std::function<std::string()> &programErrors,
                            const std::string &errorsBefore);

// How long a program started on a display that does not answer may take to
// give up: its own limit (some seconds) and a wide margin for a busy machine.
inline constexpr std::chrono::seconds kUnansweredDisplayPatience{60};

// Checks how a program started on a display whose server never answers has
// ended (`status` is empty when it was still running): with status 1 and one
// line on standard error saying that `display` does not answer.
void expectGivingUpOnUnansweredDisplay(std::optional<int> status, const std::string &errors,
                                       const std::string &display);

} // namespace e2e
