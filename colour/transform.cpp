#include "colour/transform.h"

#include <algorithm>
#include <bit>

namespace colour {
namespace {

// 0xAARRGGBB in native order is B, G, R, A in memory on a little-endian
// machine and A, R, G, B on a big-endian one.
constexpr cmsUInt32Number kPixelFormat =
    std::endian::native == std::endian::little ? TYPE_BGRA_8 : TYPE_ARGB_8;

// cmsDoTransform counts pixels in 32 bits; larger pictures go in slices.
constexpr std::size_t kSlicePixels = std::size_t{1} << 24;

cmsUInt32Number lcmsIntent(Intent intent)
{
    switch (intent) {
    case Intent::Perceptual:
        return INTENT_PERCEPTUAL;
    case Intent::RelativeColorimetric:
        return INTENT_RELATIVE_COLORIMETRIC;
    case Intent::Saturation:
        return INTENT_SATURATION;
    case Intent::AbsoluteColorimetric:
        return INTENT_ABSOLUTE_COLORIMETRIC;
    }
    return INTENT_PERCEPTUAL;
}

// Device links, abstract and named-colour profiles describe no colour space
// of pixels.
bool describesRgbPixels(cmsHPROFILE profile)
{
    if (cmsGetColorSpace(profile) != cmsSigRgbData)
        return false;
    const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
    return kind == cmsSigInputClass || kind == cmsSigDisplayClass || kind == cmsSigOutputClass ||
           kind == cmsSigColorSpaceClass;
}

class Transform
{
public:
    explicit Transform(cmsHTRANSFORM handle) : handle_(handle) {}
    ~Transform()
    {
        if (handle_ != nullptr)
            cmsDeleteTransform(handle_);
    }
    Transform(const Transform &) = delete;
    Transform &operator=(const Transform &) = delete;

    cmsHTRANSFORM get() const { return handle_; }

private:
    cmsHTRANSFORM handle_;
};

} // namespace

bool convertToSRgb(const LcmsSession &session, const Profile &source, Intent intent,
                   std::span<std::uint32_t> pixels)
{
    if (source.get() == nullptr || !describesRgbPixels(source.get()))
        return false;
    const Profile sRgb(cmsCreate_sRGBProfileTHR(session.context()));
    if (sRgb.get() == nullptr)
        return false;
    const Transform transform(cmsCreateTransformTHR(session.context(), source.get(), kPixelFormat,
                                                    sRgb.get(), kPixelFormat, lcmsIntent(intent),
                                                    cmsFLAGS_COPY_ALPHA));
    if (transform.get() == nullptr)
        return false;
    // Same format in and out: converting in place is safe.
    for (std::size_t done = 0; done < pixels.size(); done += kSlicePixels) {
        const std::size_t count = std::min(kSlicePixels, pixels.size() - done);
        cmsDoTransform(transform.get(), pixels.data() + done, pixels.data() + done,
                       static_cast<cmsUInt32Number>(count));
    }
    return true;
}

} // namespace colour
