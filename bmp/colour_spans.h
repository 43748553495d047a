// Writes of many pixels at once, shared by the palette and run-length
// decoders: indices through the palette, and runs of one colour or of two
// alternating ones. Wide stores through memcpy, which compilers turn into
// single moves: a pixel per store is what limits these loops otherwise.
#pragma once

#include <cstdint>
#include <cstring>

namespace bmp {

inline void storePair(std::uint32_t *dst, std::uint32_t first, std::uint32_t second)
{
    const std::uint32_t pair[2] = {first, second};
    std::memcpy(dst, pair, sizeof pair);
}

// dst[i] = palette[indices[i]] for i < count.
inline void expandIndices(const std::uint8_t *__restrict indices, std::uint32_t *__restrict dst,
                          std::uint32_t count, const std::uint32_t *__restrict palette)
{
    std::uint32_t x = 0;
    // Eight indices from one load, as two pixels to a store.
    for (; x + 8 <= count; x += 8) {
        std::uint8_t eight[8];
        std::memcpy(eight, indices + x, sizeof eight);
        for (unsigned i = 0; i < 8; i += 2)
            storePair(dst + x + i, palette[eight[i]], palette[eight[i + 1]]);
    }
    for (; x < count; ++x)
        dst[x] = palette[indices[x]];
}

// dst[i] = palette[nibble i of indices], high nibble first, for i < count.
inline void expandNibbles(const std::uint8_t *__restrict indices, std::uint32_t *__restrict dst,
                          std::uint32_t count, const std::uint32_t *__restrict palette)
{
    constexpr unsigned kLow = 15;
    std::uint32_t x = 0;
    for (; x + 2 <= count; x += 2) {
        const unsigned byte = indices[x / 2];
        storePair(dst + x, palette[byte >> 4], palette[byte & kLow]);
    }
    if (x < count)
        dst[x] = palette[indices[x / 2] >> 4];
}

// `count` pixels of `colour`. Four at a time; a run of four or more ends with
// four that may overlap those before them, rather than a loop of single ones.
inline void fillColour(std::uint32_t *dst, std::uint32_t count, std::uint32_t colour)
{
    const std::uint32_t four[4] = {colour, colour, colour, colour};
    if (count < 4) {
        for (std::uint32_t x = 0; x < count; ++x)
            dst[x] = colour;
        return;
    }
    for (std::uint32_t x = 0; x + 4 < count; x += 4)
        std::memcpy(dst + x, four, sizeof four);
    std::memcpy(dst + count - 4, four, sizeof four);
}

// `count` pixels alternating `first` and `second`, starting with `first`. As
// fillColour, with the last four in the phase their position gives.
inline void fillAlternating(std::uint32_t *dst, std::uint32_t count, std::uint32_t first,
                            std::uint32_t second)
{
    if (count < 4) {
        for (std::uint32_t x = 0; x < count; ++x)
            dst[x] = x % 2 ? second : first;
        return;
    }
    const std::uint32_t even[4] = {first, second, first, second};
    const std::uint32_t odd[4] = {second, first, second, first};
    for (std::uint32_t x = 0; x + 4 < count; x += 4)
        std::memcpy(dst + x, even, sizeof even);
    std::memcpy(dst + count - 4, count % 2 ? odd : even, sizeof even);
}

// As fillColour and fillAlternating, for a run that may write past its end
// as far as `room` pixels (room >= count) because what lies there is written
// again later: a short run, the most common, then takes two stores and no
// branch on its length.
inline constexpr std::uint32_t kShortRun = 8;

inline void fillColourWithin(std::uint32_t *dst, std::uint32_t count, std::uint32_t room,
                             std::uint32_t colour)
{
    if (count <= kShortRun && room >= kShortRun) {
        const std::uint32_t four[4] = {colour, colour, colour, colour};
        std::memcpy(dst, four, sizeof four);
        std::memcpy(dst + 4, four, sizeof four);
        return;
    }
    fillColour(dst, count, colour);
}

inline void fillAlternatingWithin(std::uint32_t *dst, std::uint32_t count, std::uint32_t room,
                                  std::uint32_t first, std::uint32_t second)
{
    if (count <= kShortRun && room >= kShortRun) {
        const std::uint32_t four[4] = {first, second, first, second};
        std::memcpy(dst, four, sizeof four);
        std::memcpy(dst + 4, four, sizeof four);
        return;
    }
    fillAlternating(dst, count, first, second);
}

} // namespace bmp
