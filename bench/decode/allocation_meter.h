// Counts what the program allocates with operator new, to show how much
// memory a decode takes beyond its output image.
#pragma once

#include <cstddef>

namespace bench {

// Bytes allocated with operator new and not yet released.
std::size_t bytesInUse();
// The highest bytesInUse() since the last call of resetPeak().
std::size_t peakBytesInUse();
void resetPeak();

} // namespace bench
