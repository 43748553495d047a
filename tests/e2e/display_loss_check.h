// How the program ends when its display (the X server or the compositor)
// goes away under it: with status 1 and one line on standard error, never
// with a signal (and a core file).
#pragma once

#include "child_process.h"

#include <functional>
#include <string>

namespace e2e {

// Waits for `program`, whose display has just gone, to end, and checks its
// status and that it wrote exactly one line after `errorsBefore`, what
// `programErrors` returned before the display went.
void expectEndOfDisplayLoss(ChildProcess &program,
                            const std::function<std::string()> &programErrors,
                            const std::string &errorsBefore);

} // namespace e2e
