/*
 * Turns the raw intent number of a BMP header into an Intent by exact match, not by testing bits:
 * 4 gives Perceptual, while a combined value such as 3 takes the default, as 0 does.
 */
#include "colour/colour.h"

namespace colour {
namespace {

// Rendering intent values of the BMP header (LCS_GM_*).
constexpr std::uint32_t kBusiness = 1;
constexpr std::uint32_t kGraphics = 2;
constexpr std::uint32_t kImages = 4;
constexpr std::uint32_t kAbsoluteColorimetric = 8;

} // namespace

Intent intentFromHeaderField(std::uint32_t field)
{
    switch (field) {
    case kBusiness:
        return Intent::Saturation;
    case kGraphics:
        return Intent::RelativeColorimetric;
    case kImages:
        return Intent::Perceptual;
    case kAbsoluteColorimetric:
        return Intent::AbsoluteColorimetric;
    default:
        return Intent::Perceptual;
    }
}

} // namespace colour
