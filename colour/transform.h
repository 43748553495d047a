// The conversion both kinds of source share: from an opened RGB profile to sRGB.
#pragma once

#include "colour/colour.h"
#include "colour/lcms_session.h"

namespace colour {

// Converts `pixels` in place from `source` to sRGB; false, leaving them
// untouched, when the profile is not an RGB one LittleCMS can convert from.
bool convertToSRgb(const LcmsSession &session, const Profile &source, Intent intent,
                   std::span<std::uint32_t> pixels);

} // namespace colour
