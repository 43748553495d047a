#include "colour/colour.h"

namespace colour {

bool convertDeclared(const DeclaredColourSpace &declared, std::span<std::uint32_t> pixels)
{
    const Intent intent = intentFromHeaderField(declared.renderingIntent);
    // A profile says more than the calibrated fields; a header that embeds
    // one gives no calibrated space anyway.
    if (!declared.iccProfile.empty())
        return convertFromProfile(declared.iccProfile, intent, pixels);
    if (declared.calibrated)
        return convertFromCalibrated(*declared.calibrated, intent, pixels);
    return false;
}

} // namespace colour
