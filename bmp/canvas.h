// The output image as the decoders write it: rows addressed in file order.
#pragma once

#include <cstdint>

namespace bmp {

struct Canvas
{
    std::uint32_t *pixels;
    std::uint32_t width;
    std::uint32_t height;
    bool topDown; // file rows run from the top

    // The output row of the n-th row stored in the file.
    std::uint32_t *fileRow(std::uint32_t n) const
    {
        const std::uint32_t y = topDown ? n : height - 1 - n;
        return pixels + std::uint64_t{y} * width;
    }
};

} // namespace bmp
