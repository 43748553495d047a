// Channel masks of 16- and 32-bit pixels, and exact scaling of a channel to 8 bits.
#pragma once

#include "bmp/header.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bmp {

struct Channel
{
    std::uint32_t mask = 0; // 0: the channel is absent
    std::uint32_t shift = 0;
    std::uint32_t bits = 0;
};

struct BitFields
{
    Channel red, green, blue, alpha;
};

// Describes the masks of a pixel of `bitCount` bits; bits above the pixel are
// dropped first. Returns why not when a mask is not contiguous or two overlap,
// nothing when they are valid.
std::string analyseMasks(const ChannelMasks &masks, std::uint32_t bitCount, BitFields &out);

// value * 255 / (2^bits - 1), rounded to nearest, for 1 <= bits <= 32.
constexpr std::uint8_t scaleToByte(std::uint32_t value, std::uint32_t bits)
{
    const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
    // max is odd, so the exact quotient is never halfway between two integers.
    return static_cast<std::uint8_t>((std::uint64_t{value} * 510 + max) / (2 * max));
}

// Every value of a channel of at most 16 bits, scaled to 8 bits; an absent
// channel has the single entry `absent`.
std::vector<std::uint8_t> channelTable(const Channel &channel, std::uint8_t absent);

} // namespace bmp
