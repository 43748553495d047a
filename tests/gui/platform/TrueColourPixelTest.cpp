/*
 * Checks that TrueColourPixel packs three 16-bit channels into one pixel value, for masks of
 * differing order and width.
 */
#include "ui/platform/TrueColourPixel.h"

#include <gtest/gtest.h>

namespace {

struct PixelCase
{
    const char *name;
    ChannelMasks masks;
    std::uint16_t red, green, blue;
    std::uint32_t pixel;
};

constexpr ChannelMasks kRgb888{0xff0000, 0x00ff00, 0x0000ff};
constexpr ChannelMasks kBgr888{0x0000ff, 0x00ff00, 0xff0000};
constexpr ChannelMasks kRgb565{0xf800, 0x07e0, 0x001f};
constexpr ChannelMasks kRgb101010{0x3ff00000, 0x000ffc00, 0x000003ff};

// The pixel the server allocates for a colour: each channel scaled to its
// mask's width, rounded to the nearest step, in its mask's place.
TEST(TrueColourPixel, HoldsEachChannelInItsMask)
{
    // One 8-bit step is 257 in 16 bits: 0x1292 is 18.498 steps and rounds to 0x12, 0x1293 is
    // 18.502 and rounds to 0x13. In 5-6-5, 0x8080 comes to 15.56 of 31 and 31.62 of 63, so 16, 32
    // and 16 make 0x8410. Multiplying by 0x101 repeats the byte, so that 0xff would widen to the
    // full 0xffff. A channel with a zero mask adds nothing.
    const PixelCase cases[] = {
        {"the window colour", kRgb888, 0xefef, 0xefef, 0xefef, 0xefefef},
        {"black", kRgb888, 0, 0, 0, 0},
        {"white", kRgb888, 0xffff, 0xffff, 0xffff, 0xffffff},
        {"channels apart", kRgb888, 0x1212, 0x3434, 0x5656, 0x123456},
        {"8-bit colour widened to 16", kRgb888, 0x80 * 0x101, 0x01 * 0x101, 0xfe * 0x101, 0x8001fe},
        {"just below half a step", kRgb888, 0x1292, 0, 0, 0x120000},
        {"half a step", kRgb888, 0x1293, 0, 0, 0x130000},
        {"blue first", kBgr888, 0x1212, 0x3434, 0x5656, 0x563412},
        {"5-6-5 white", kRgb565, 0xffff, 0xffff, 0xffff, 0xffff},
        {"5-6-5 grey", kRgb565, 0x8080, 0x8080, 0x8080, 0x8410},
        {"10 bits a channel", kRgb101010, 0xffff, 0, 0x8000, 0x3ff00200},
        {"no mask for a channel", {0xff0000, 0x00ff00, 0}, 0xffff, 0xffff, 0xffff, 0xffff00},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TrueColourPixel(c.masks, c.red, c.green, c.blue), c.pixel) << c.name;
}

} // namespace
