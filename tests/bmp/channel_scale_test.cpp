// The multiply-and-shift scaling of a channel agrees with the exact rounded
// quotient for every value of every width it is used for.
#include "bmp/channel_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(ChannelScale, ExactForEveryValueOfEveryWidth)
{
    for (std::uint32_t bits = 1; bits <= 16; ++bits) {
        // The channel at the top of the pixel, where a product is largest.
        const std::uint32_t shift = 32 - bits;
        const bmp::Channel channel{((1u << bits) - 1) << shift, shift, bits};
        const bmp::ChannelScale scale = bmp::channelScale(channel, 0);
        int wrong = 0;
        for (std::uint32_t v = 0; v < (1u << bits) && wrong < 4; ++v) {
            // The other bits of the pixel set, which the scaling must ignore.
            const std::uint32_t pixel = v << shift | (channel.mask ^ 0xFFFFFFFFu);
            if (scale.apply(pixel) != bmp::scaleToByte(v, bits)) {
                ++wrong;
                ADD_FAILURE() << bits << " bits, value " << v << ": " << scale.apply(pixel)
                              << " instead of " << int(bmp::scaleToByte(v, bits));
            }
        }
    }
}

TEST(ChannelScale, AbsentChannelGivesItsDefault)
{
    for (std::uint8_t absent : {0, 255}) {
        const bmp::ChannelScale scale = bmp::channelScale({}, absent);
        for (std::uint32_t pixel : {0u, 0x12345678u, 0xFFFFFFFFu})
            EXPECT_EQ(scale.apply(pixel), absent) << pixel;
    }
}

} // namespace
