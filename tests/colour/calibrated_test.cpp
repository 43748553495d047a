// Calibrated RGB spaces given by a header's endpoints and gammas.
#include "colour/colour.h"
#include "expected_pixels.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace colourtest;

constexpr double kEndpointUnit = 1 << 30;
constexpr double kGammaUnit = 1 << 16;
constexpr int kTolerance = 1;

// sRGB's primaries in CIE XYZ adapted to D50, as an ICC profile has them.
constexpr double kSRgbD50[9] = {0.4361, 0.2225, 0.0139, 0.3851, 0.7169,
                                0.0971, 0.1431, 0.0606, 0.7141};

colour::CalibratedRgb space(const double (&xyz)[9], double gamma)
{
    colour::CalibratedRgb s;
    for (std::size_t i = 0; i < 9; ++i)
        s.endpoints[i] = std::int32_t(std::lround(xyz[i] * kEndpointUnit));
    s.gamma.fill(std::uint32_t(std::lround(gamma * kGammaUnit)));
    return s;
}

colour::CalibratedRgb redGreenExchanged(colour::CalibratedRgb s)
{
    for (std::size_t i = 0; i < 3; ++i)
        std::swap(s.endpoints[i], s.endpoints[3 + i]);
    return s;
}

struct CalibratedCase
{
    const char *name;
    colour::CalibratedRgb space;
    std::optional<PixelMap> expected; // none: taken as sRGB, left as it is
};

std::uint32_t linear(std::uint32_t p)
{
    return linearToSRgb(p);
}

std::vector<CalibratedCase> calibratedCases()
{
    const colour::CalibratedRgb linearD65 = space(kSRgbPrimariesD65, 1.0);
    colour::CalibratedRgb oneGammaZero = linearD65;
    oneGammaZero.gamma[1] = 0;
    colour::CalibratedRgb negative = linearD65;
    negative.endpoints[2] = -negative.endpoints[2];
    colour::CalibratedRgb collinear = linearD65;
    for (std::size_t i = 0; i < 3; ++i)
        collinear.endpoints[6 + i] = collinear.endpoints[i] / 2;
    colour::CalibratedRgb zeroEndpoints = linearD65;
    zeroEndpoints.endpoints.fill(0);
    colour::CalibratedRgb hugeGamma = linearD65;
    hugeGamma.gamma.fill(0xFFFFFFFF);
    return {
        {"gamma_1_srgb_primaries_d65", linearD65, linear},
        {"gamma_1_srgb_primaries_d50", space(kSRgbD50, 1.0), linear},
        {"gamma_1_red_green_exchanged", redGreenExchanged(linearD65),
         [](std::uint32_t p) { return linear(reorder(p, Mapping::SwapRedGreen)); }},
        {"gamma_2_2", space(kSRgbPrimariesD65, 2.2),
         [](std::uint32_t p) {
             return mapChannels(p, [](double v) { return encodeSRgb(std::pow(v, 2.2)); });
         }},
        {"all_zero", colour::CalibratedRgb{}, std::nullopt},
        {"gammas_zero", space(kSRgbPrimariesD65, 0.0), std::nullopt},
        {"one_gamma_zero", oneGammaZero, std::nullopt},
        {"endpoints_zero", zeroEndpoints, std::nullopt},
        {"negative_endpoint", negative, std::nullopt},
        {"endpoints_on_a_line", collinear, std::nullopt},
        {"gamma_too_large", hugeGamma, std::nullopt},
    };
}

TEST(ColourCalibrated, ConvertedOrTakenAsSRgb)
{
    for (const CalibratedCase &c : calibratedCases()) {
        const Pixels source = samplePixels();
        Pixels pixels = source;
        const bool converted =
            colour::convertFromCalibrated(c.space, colour::Intent::RelativeColorimetric, pixels);
        EXPECT_EQ(converted, c.expected.has_value()) << c.name;
        if (c.expected)
            EXPECT_TRUE(near(source, pixels, *c.expected, kTolerance)) << c.name;
        else
            EXPECT_EQ(pixels, source) << c.name;
    }
}

} // namespace
