/*
 * Derives the shift, mask and multiplier that scale a channel to a byte, from a table indexed by
 * channel width.
 */
#include "bmp/channel_scale.h"

#include <array>

namespace bmp {
namespace {

const std::array<Multiplier, kWidestScaledChannel + 1> &multipliers()
{
    static const std::array<Multiplier, kWidestScaledChannel + 1> found = [] {
        std::array<Multiplier, kWidestScaledChannel + 1> all{};
        for (std::uint32_t bits = 1; bits <= kWidestScaledChannel; ++bits)
            all[bits] = findMultiplier(bits);
        return all;
    }();
    return found;
}

} // namespace

ChannelScale channelScale(const Channel &channel, std::uint8_t absent)
{
    // Mask, factor and down stay 0, so `apply` computes (0 * 0 + absent) >> 0 for whatever pixel.
    if (channel.bits == 0)
        return {.multiplier = {.addend = absent}};
    return {.shift = channel.shift,
            .mask = (1u << channel.bits) - 1,
            .multiplier = multipliers()[channel.bits]};
}

} // namespace bmp
