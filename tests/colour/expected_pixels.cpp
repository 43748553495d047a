/*
 * Works out the pixels a conversion should give by plain arithmetic on 32-bit ARGB words. A pixel
 * is split into four ints, changed and packed again; where values change rather than places,
 * mapChannels does it through doubles in 0..1. The resulting functions serve as the expected map
 * of near, which runs them on the source pixels and compares the outcome with what the conversion
 * produced. Nothing here keeps state.
 */
#include "expected_pixels.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace colourtest {
namespace {

constexpr double kMax = 255.0;
// IEC 61966-2-1.
constexpr double kLinearLimit = 0.0031308, kEncodedLimit = 0.04045;
constexpr double kSlope = 12.92, kOffset = 0.055, kExponent = 2.4;

std::array<int, 4> channels(std::uint32_t argb)
{
    // The shift binds tighter than the mask, so 0x80204060 gives {128, 32, 64, 96}, alpha first.
    return {int(argb >> 24 & 0xFF), int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF),
            int(argb & 0xFF)};
}

std::uint32_t pack(int a, int r, int g, int b)
{
    // The casts come before the shifts because 255 << 24 does not fit a signed int. Nothing is
    // masked, so a value outside 0..255 would spill into the neighbouring channels.
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 |
           std::uint32_t(b);
}

} // namespace

Pixels samplePixels()
{
    return {0xFFC08040, 0xFF000000, 0xFFFFFFFF, 0x80204060, 0x00FF0000,
            0xFF10E0A0, 0xFF808080, 0xC0FF00FF, 0xFF0000FF, 0xFF3C9614};
}

double encodeSRgb(double linear)
{
    // The straight piece covers the darkest values. Above it, 0.5 gives 1.055 * 0.749 - 0.055 =
    // 0.735, which is 188 of 255.
    return linear <= kLinearLimit ? kSlope * linear
                                  : (1 + kOffset) * std::pow(linear, 1 / kExponent) - kOffset;
}

double decodeSRgb(double encoded)
{
    return encoded <= kEncodedLimit ? encoded / kSlope
                                    : std::pow((encoded + kOffset) / (1 + kOffset), kExponent);
}

std::uint32_t mapChannels(std::uint32_t argb, const std::function<double(double)> &f)
{
    const std::array<int, 4> c = channels(argb);
    // Rounding to nearest makes an identity `f` return the byte it was given. `f` must stay within
    // 0..1, as pack does not clamp.
    const auto map = [&](int v) { return int(std::lround(f(v / kMax) * kMax)); };
    return pack(c[0], map(c[1]), map(c[2]), map(c[3]));
}

std::uint32_t reorder(std::uint32_t argb, Mapping mapping)
{
    const std::array<int, 4> c = channels(argb);
    switch (mapping) {
    case Mapping::Identity:
        return argb;
    case Mapping::SwapRedGreen:
        return pack(c[0], c[2], c[1], c[3]);
    case Mapping::SwapGreenBlue:
        return pack(c[0], c[1], c[3], c[2]);
    }
    return argb;
}

std::uint32_t linearToSRgb(std::uint32_t argb)
{
    return mapChannels(argb, encodeSRgb);
}

std::uint32_t scaledLight(std::uint32_t argb, double scale)
{
    return mapChannels(argb, [scale](double v) { return encodeSRgb(scale * decodeSRgb(v)); });
}

::testing::AssertionResult near(const Pixels &source, const Pixels &actual,
                                const PixelMap &expected, int tolerance)
{
    // Checked first, since the loop indexes `actual` by the size of `source`.
    if (source.size() != actual.size())
        return ::testing::AssertionFailure() << "pixel counts differ";
    for (std::size_t i = 0; i < source.size(); ++i) {
        const std::uint32_t want = expected(source[i]);
        const std::array<int, 4> a = channels(actual[i]), w = channels(want);
        bool ok = a[0] == w[0];
        for (int c = 1; c < 4; ++c)
            ok = ok && std::abs(a[std::size_t(c)] - w[std::size_t(c)]) <= tolerance;
        if (!ok) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel %zu (%08X): got %08X, expected %08X", i,
                          source[i], actual[i], want);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace colourtest
