// What one test keeps of its own on disk: a scratch directory that holds
// its clients' home, and the place where a failed test leaves evidence.
#pragma once

#include "child_process.h"

#include <filesystem>
#include <string>

namespace e2e {

std::filesystem::path makeScratchDirectory(); // throws

// A clean environment for clients whose home and XDG directories are in
// `scratch` (created here): nothing of the caller's desktop settings leaks
// into them. The caller adds how to reach its server.
Environment privateEnvironment(const std::filesystem::path &scratch);

// <build tree>/e2e-failures/<test name><suffix>, its folder created if needed:
// evidence stays out of the source tree, wherever the test is run from.
std::filesystem::path failureFile(const std::string &suffix);

// The whole of a file, empty when it cannot be read.
std::string readText(const std::filesystem::path &path);

} // namespace e2e
