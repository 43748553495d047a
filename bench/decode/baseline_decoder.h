// An older decoder, built from the bmp/ of another source tree into this
// benchmark (its namespace renamed), so that both decode in one process, in
// turns, where a change in the machine's load falls on both alike.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace bench {

// The older decoder's pixels as 0xAARRGGBB, with the picture's size; empty
// when it refuses the file.
struct BaselinePixels
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Decodes and drops the result; false when the older decoder refuses the file.
bool baselineDecode(std::span<const std::uint8_t> file);
BaselinePixels baselinePixels(std::span<const std::uint8_t> file);

} // namespace bench
