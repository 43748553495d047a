// Both conversions of 24-bit BGR rows: the plain loop that works everywhere,
// and, on x86, a byte shuffle taken when the processor has SSSE3. Each is
// reachable on its own so that both stay tested on any machine.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

void bgr24Plain(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                const RowContext &context);

#if defined(__x86_64__) || defined(__i386__)
#define BMP_HAS_BGR24_SHUFFLE 1
// Needs SSSE3: call it only when shuffleSupported() says so.
void bgr24Shuffle(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                  const RowContext &context);
bool shuffleSupported();
#endif

// The fastest of the two that this processor runs.
RowFunction bgr24Best();

} // namespace bmp
