#include "ui/platform/TrueColourPixel.h"

#include <bit>

namespace {

constexpr std::uint64_t kFullChannel = 0xffff;

// `value` scaled from 16 bits to the width of `mask`, rounded to the
// nearest step, and put in the mask's place.
std::uint32_t Channel(std::uint16_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t steps = mask >> shift;
    const std::uint64_t scaled = (value * steps + kFullChannel / 2) / kFullChannel;
    return static_cast<std::uint32_t>(scaled << shift) & mask;
}

} // namespace

std::uint32_t TrueColourPixel(const ChannelMasks &masks, std::uint16_t red, std::uint16_t green,
                              std::uint16_t blue)
{
    return Channel(red, masks.red) | Channel(green, masks.green) | Channel(blue, masks.blue);
}
