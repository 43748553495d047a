// Exact scaling of a channel of up to 16 bits to 8 bits by a multiply, an add
// and a shift: the same operations for every pixel, so that loops over pixels
// vectorise, where a look-up per channel would not.
#pragma once

#include "bmp/bit_fields.h"

#include <algorithm>
#include <cstdint>

namespace bmp {

inline constexpr std::uint32_t kWidestScaledChannel = 16; // bits

// (v * factor + addend) >> down == scaleToByte(v, bits) for every v of `bits` bits.
struct Multiplier
{
    std::uint32_t factor = 0;
    std::uint32_t addend = 0;
    std::uint32_t down = 0;
};

// Sets the smallest addend for which `m` is exact, when there is one: each
// value bounds it from below and above.
constexpr bool fitAddend(std::uint32_t bits, Multiplier &m)
{
    const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
    const std::uint64_t step = std::uint64_t{1} << m.down;
    std::uint64_t low = 0;
    std::uint64_t high = step - 1;
    for (std::uint64_t v = 0; v <= max; ++v) {
        const std::uint64_t product = v * m.factor;
        const std::uint64_t first = scaleToByte(static_cast<std::uint32_t>(v), bits) * step;
        const std::uint64_t last = first + step - 1;
        if (product > last)
            return false;
        high = std::min(high, last - product);
        if (first > product)
            low = std::max(low, first - product);
        if (low > high)
            return false;
    }
    m.addend = static_cast<std::uint32_t>(low);
    return true;
}

// Tries the factors nearest 255 * 2^down / (2^bits - 1) for ever longer
// shifts; the longest keeps every product below 2^31. Every width up to
// kWidestScaledChannel has one (the tests check each value of each).
constexpr Multiplier findMultiplier(std::uint32_t bits)
{
    constexpr std::uint32_t kLongestShift = 23;
    const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
    for (std::uint32_t down = 0; down <= kLongestShift; ++down) {
        const std::uint64_t nearest = (std::uint64_t{255} << down) / max;
        for (std::uint64_t factor = std::max<std::uint64_t>(nearest, 2) - 1; factor <= nearest + 1;
             ++factor) {
            Multiplier m{static_cast<std::uint32_t>(factor), 0, down};
            if (fitAddend(bits, m))
                return m;
        }
    }
    return {};
}

struct ChannelScale
{
    std::uint32_t shift = 0; // of the channel in the pixel
    std::uint32_t mask = 0;  // the channel's bits once shifted down; 0 when absent
    Multiplier multiplier;

    // The channel of `pixel` as scaleToByte gives it.
    std::uint32_t apply(std::uint32_t pixel) const
    {
        const std::uint32_t v = (pixel >> shift) & mask;
        return (v * multiplier.factor + multiplier.addend) >> multiplier.down;
    }
};

// For a channel of at most kWidestScaledChannel bits; an absent one always
// gives `absent`.
ChannelScale channelScale(const Channel &channel, std::uint8_t absent);

} // namespace bmp
