// Records the largest single allocation made through operator new between
// start and stop. Linking this file replaces the program's operator new.
#pragma once

#include <cstddef>

namespace bmptest {

void startWatchingAllocations();
std::size_t stopWatchingAllocations(); // the largest request seen

} // namespace bmptest
