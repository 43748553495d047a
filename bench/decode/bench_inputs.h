// BMP files written in memory for the benchmark: large, deterministic, and
// shaped like real pictures (gradients and noise; runs of mixed lengths for RLE).
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

using Bytes = std::vector<std::uint8_t>;

struct Masks
{
    std::uint32_t red, green, blue, alpha;
};

Bytes bgr24File(int width, int height);
// The same picture in a 124-byte header with `profile` embedded after the pixels.
Bytes bgr24FileWithProfile(int width, int height, const Bytes &profile);
// 8-bit palette indices, uncompressed, in runs and noisy stretches as the RLE files hold them.
Bytes palette8File(int width, int height);
Bytes rle8File(int width, int height);
Bytes rle4File(int width, int height);
// 16 or 32 bits per pixel with bit fields in a 108-byte header.
Bytes bitFieldsFile(int width, int height, int bitCount, const Masks &masks);

} // namespace bench
