/*
 * Turns raw channel masks into shifts and widths, and builds the tables that scale channel values
 * to 8 bits. Masks are clipped to the pixel, then checked one by one, then in pairs; on a failure
 * `out` may already hold some or all of the channels.
 */
#include "bmp/bit_fields.h"

#include "bmp/reasons.h"

#include <array>
#include <bit>

namespace bmp {
namespace {

bool describe(std::uint32_t mask, Channel &channel)
{
    channel = {};
    // Must come before the shift: countr_zero(0) is 32, and shifting a 32-bit value by 32 is
    // undefined.
    if (mask == 0)
        return true;
    const auto shift = static_cast<std::uint32_t>(std::countr_zero(mask));
    const std::uint32_t run = mask >> shift;
    // A contiguous run shifted down is of the form 2^n - 1.
    if ((run & (run + 1)) != 0)
        return false;
    channel = {mask, shift, static_cast<std::uint32_t>(std::popcount(mask))};
    return true;
}

// The reasons, cold so that the compiler keeps their building out of the
// way of the code that every good file goes through.
[[gnu::cold]] std::string notContiguous(std::size_t channel, std::uint32_t mask)
{
    return std::string("bit field masks: ") + kChannelNames[channel] + " mask " + hex32(mask) +
           " not contiguous";
}

[[gnu::cold]] std::string overlapping(std::size_t first, std::size_t second)
{
    return std::string("bit field masks: ") + kChannelNames[first] + " and " +
           kChannelNames[second] + " overlap";
}

} // namespace

std::string analyseMasks(const ChannelMasks &masks, std::uint32_t bitCount, BitFields &out)
{
    // 16 bits give 0xFFFF; 32 has its own case because 1u << 32 is undefined.
    const std::uint32_t pixelBits = bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
    const std::array<std::uint32_t, 4> kept = {masks.red & pixelBits, masks.green & pixelBits,
                                               masks.blue & pixelBits, masks.alpha & pixelBits};
    std::array<Channel *, 4> channels = {&out.red, &out.green, &out.blue, &out.alpha};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!describe(kept[i], *channels[i]))
            return notContiguous(i, kept[i]);
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            // Absent channels have a zero mask and so never overlap.
            if (kept[i] & kept[j])
                return overlapping(i, j);
        }
    }
    return {};
}

std::vector<std::uint8_t> channelTable(const Channel &channel, std::uint8_t absent)
{
    // Masking with 0 always yields index 0, so one entry is enough.
    if (channel.bits == 0)
        return {absent};
    std::vector<std::uint8_t> table(std::size_t{1} << channel.bits);
    // The index is the channel value already shifted down: with 5 bits there are 32 entries, and
    // entry 16 is (16 * 510 + 31) / 62 = 132.
    for (std::uint32_t v = 0; v < table.size(); ++v)
        table[v] = scaleToByte(v, channel.bits);
    return table;
}

} // namespace bmp
