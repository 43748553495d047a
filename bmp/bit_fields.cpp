#include "bmp/bit_fields.h"

#include <bit>

namespace bmp {
namespace {

bool describe(std::uint32_t mask, Channel &channel)
{
    channel = {};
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

} // namespace

const char *analyseMasks(const ChannelMasks &masks, std::uint32_t bitCount, BitFields &out)
{
    const std::uint32_t pixelBits = bitCount >= 32 ? 0xFFFFFFFFu : (1u << bitCount) - 1;
    const std::uint32_t red = masks.red & pixelBits;
    const std::uint32_t green = masks.green & pixelBits;
    const std::uint32_t blue = masks.blue & pixelBits;
    const std::uint32_t alpha = masks.alpha & pixelBits;
    if (!describe(red, out.red) || !describe(green, out.green) || !describe(blue, out.blue) ||
        !describe(alpha, out.alpha))
        return "bit field mask not contiguous";
    if ((red & green) || (red & blue) || (red & alpha) || (green & blue) || (green & alpha) ||
        (blue & alpha))
        return "bit field masks overlap";
    return nullptr;
}

std::vector<std::uint8_t> channelTable(const Channel &channel, std::uint8_t absent)
{
    if (channel.bits == 0)
        return {absent};
    std::vector<std::uint8_t> table(std::size_t{1} << channel.bits);
    for (std::uint32_t v = 0; v < table.size(); ++v)
        table[v] = scaleToByte(v, channel.bits);
    return table;
}

} // namespace bmp
