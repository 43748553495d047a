#include "colour/transform.h"

#include <algorithm>
#include <bit>
#include <system_error>
#include <thread>
#include <vector>

namespace colour {
namespace {

// 0xAARRGGBB in native order is B, G, R, A in memory on a little-endian
// machine and A, R, G, B on a big-endian one.
constexpr cmsUInt32Number kPixelFormat =
    std::endian::native == std::endian::little ? TYPE_BGRA_8 : TYPE_ARGB_8;

// cmsDoTransform counts pixels in 32 bits; larger pictures go in slices.
constexpr std::size_t kSlicePixels = std::size_t{1} << 24;
// Large pictures are converted by several threads sharing the transform, each
// taking at least this many pixels so that starting it pays off.
constexpr std::size_t kMinPixelsPerThread = std::size_t{1} << 18;
constexpr std::size_t kMaxThreads = 8;
// The transform is shared by threads: no one-pixel cache (it would save
// nothing on real pictures anyway). Converting in place keeps alpha as it is.
constexpr cmsUInt32Number kTransformFlags = cmsFLAGS_NOCACHE;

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
    if (lcms()->getColorSpace(profile) != cmsSigRgbData)
        return false;
    const cmsProfileClassSignature kind = lcms()->getDeviceClass(profile);
    return kind == cmsSigInputClass || kind == cmsSigDisplayClass || kind == cmsSigOutputClass ||
           kind == cmsSigColorSpaceClass;
}

using Transform = Handle<cmsHTRANSFORM, deleteTransform>;

void transformRun(cmsHTRANSFORM transform, std::span<std::uint32_t> pixels)
{
    // Same format in and out: converting in place is safe.
    for (std::size_t done = 0; done < pixels.size(); done += kSlicePixels) {
        const std::size_t count = std::min(kSlicePixels, pixels.size() - done);
        lcms()->doTransform(transform, pixels.data() + done, pixels.data() + done,
                            static_cast<cmsUInt32Number>(count));
    }
}

std::size_t threadCount(std::size_t pixels)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp(pixels / kMinPixelsPerThread, std::size_t{1}, std::min(cores, kMaxThreads));
}

// Splits the pixels into one run per thread; the calling thread takes the
// first. A thread that cannot be started leaves its run to the caller.
void transformAll(cmsHTRANSFORM transform, std::span<std::uint32_t> pixels)
{
    const std::size_t threads = threadCount(pixels.size());
    const std::size_t run = (pixels.size() + threads - 1) / threads;
    std::vector<std::jthread> helpers;
    helpers.reserve(threads);
    for (std::size_t start = run; start < pixels.size(); start += run) {
        const std::span<std::uint32_t> part =
            pixels.subspan(start, std::min(run, pixels.size() - start));
        try {
            helpers.emplace_back(transformRun, transform, part);
        } catch (const std::system_error &) {
            transformRun(transform, part);
        }
    }
    transformRun(transform, pixels.first(std::min(run, pixels.size())));
}

} // namespace

bool convertToSRgb(const LcmsSession &session, const Profile &source, Intent intent,
                   std::span<std::uint32_t> pixels)
{
    if (source.get() == nullptr || !describesRgbPixels(source.get()))
        return false;
    const Profile sRgb(lcms()->createSRgbProfile(session.context()));
    if (sRgb.get() == nullptr)
        return false;
    const Transform transform(lcms()->createTransform(session.context(), source.get(), kPixelFormat,
                                                      sRgb.get(), kPixelFormat, lcmsIntent(intent),
                                                      kTransformFlags));
    if (transform.get() == nullptr)
        return false;
    transformAll(transform.get(), pixels);
    return true;
}

} // namespace colour
