// Compares a screenshot of the client area with the window's designed layout.
#pragma once

#include "image.h"

#include <string>
#include <vector>

namespace e2e {

// Every way `client` departs from the layout: the image area must show a
// test frame (or nothing) exactly, buttons and labels must hold dark text,
// everything else must be bare background. Empty when it matches.
std::vector<std::string> layoutFaults(const Image &client);

} // namespace e2e
