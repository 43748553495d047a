// 16-bit pixels whose channels are all at most 6 bits wide (5-6-5, 5-5-5,
// 1-5-5-5, 4-4-4-4 and the like), 32 at a time by byte permutes (AVX-512
// VBMI, chosen at run time on x86): each channel is an index into a table of
// 64 scaled bytes, which one permute reads for 64 bytes at once.
#pragma once

#include "bmp/row_function.h"

namespace bmp {

#if defined(__x86_64__)
#define BMP_HAS_PERMUTED_PIXELS16 1
// Whether every channel of `fields` is narrow enough for a byte permute's index.
bool permutable16(const BitFields &fields);
// The row function for such pixels in a picture of `pixelCount` pixels,
// which reads `context.fields` only; call it only where permuteSupported()
// says so.
RowFunction permuted16Row(const BitFields &fields, std::uint64_t pixelCount);
#endif

} // namespace bmp
