/*
 * Opens an embedded ICC profile from memory in a session of its own and leaves the checks on the
 * result, null included, to convertToSRgb.
 */
#include "colour/lcms_session.h"
#include "colour/transform.h"

namespace colour {

bool convertFromProfile(std::span<const std::uint8_t> iccProfile, Intent intent,
                        std::span<std::uint32_t> pixels)
{
    if (iccProfile.empty() || iccProfile.size() > kMaxProfileSize)
        return false;
    const LcmsSession session;
    if (session.context() == nullptr)
        return false;
    // Declared after the session, so it is closed before the context is deleted.
    const Profile source(lcms()->openProfileFromMem(
        session.context(), iccProfile.data(), static_cast<cmsUInt32Number>(iccProfile.size())));
    return convertToSRgb(session, source, intent, pixels);
}

} // namespace colour
