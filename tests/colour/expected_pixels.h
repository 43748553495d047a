// Expected results of conversions, worked out from the colour spaces' own
// formulas rather than by LittleCMS, and a comparison that names the pixel.
#pragma once

#include "test_profiles.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace colourtest {

using Pixels = std::vector<std::uint32_t>;

// CIE XYZ of sRGB's red, green and blue primaries for its white, D65.
inline constexpr double kSRgbPrimariesD65[9] = {0.4124, 0.2126, 0.0193, 0.3576, 0.7152,
                                                0.1192, 0.1805, 0.0722, 0.9505};
using PixelMap = std::function<std::uint32_t(std::uint32_t)>;

// Opaque, translucent and transparent pixels of assorted colours.
Pixels samplePixels();

// The sRGB transfer function and its inverse, on 0..1.
double encodeSRgb(double linear);
double decodeSRgb(double encoded);

// Applies `f` to each of the three colour channels (0..1), keeping alpha.
std::uint32_t mapChannels(std::uint32_t argb, const std::function<double(double)> &f);
// Puts the channels in the order `mapping` gives.
std::uint32_t reorder(std::uint32_t argb, Mapping mapping);
// A pixel holding linear sRGB values, shown encoded.
std::uint32_t linearToSRgb(std::uint32_t argb);
// An sRGB pixel with its light (linear values) scaled by `scale`.
std::uint32_t scaledLight(std::uint32_t argb, double scale);

// Each colour channel within `tolerance` of `expected(source)`, alpha exact.
::testing::AssertionResult near(const Pixels &source, const Pixels &actual,
                                const PixelMap &expected, int tolerance);

} // namespace colourtest
