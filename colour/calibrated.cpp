#include "colour/lcms_session.h"
#include "colour/transform.h"

#include <cmath>

namespace colour {
namespace {

constexpr double kEndpointUnit = 1 << 30; // 2.30 fixed point
constexpr double kGammaUnit = 1 << 16;    // 16.16 fixed point
// Gammas outside this range describe no real display or camera; encoders that
// leave the fields zero or fill them with noise land here.
constexpr double kMinGamma = 0.1;
constexpr double kMaxGamma = 10.0;
// Endpoints whose chromaticities (nearly) lie on a line span no colour space.
constexpr double kMinNormalizedVolume = 1e-3;

struct Xyz
{
    double x, y, z;
};

Xyz endpoint(const CalibratedRgb &space, int which)
{
    const auto at = [&](int i) {
        return space.endpoints[std::size_t(which * 3 + i)] / kEndpointUnit;
    };
    return {at(0), at(1), at(2)};
}

// A real colour has no negative tristimulus value and some luminance.
bool isRealColour(const Xyz &c)
{
    return c.x >= 0 && c.y > 0 && c.z >= 0;
}

double length(const Xyz &c)
{
    return std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
}

// The volume the three endpoints span, against the one of three orthogonal
// vectors of their lengths: 0 when they are linearly dependent.
double normalizedVolume(const Xyz &r, const Xyz &g, const Xyz &b)
{
    const double determinant = r.x * (g.y * b.z - g.z * b.y) - g.x * (r.y * b.z - r.z * b.y) +
                               b.x * (r.y * g.z - r.z * g.y);
    return std::abs(determinant) / (length(r) * length(g) * length(b));
}

cmsCIExyY chromaticity(const Xyz &c)
{
    const double sum = c.x + c.y + c.z;
    return {c.x / sum, c.y / sum, c.y};
}

bool isUsable(const CalibratedRgb &space)
{
    const Xyz r = endpoint(space, 0), g = endpoint(space, 1), b = endpoint(space, 2);
    if (!isRealColour(r) || !isRealColour(g) || !isRealColour(b))
        return false;
    if (normalizedVolume(r, g, b) < kMinNormalizedVolume)
        return false;
    for (std::uint32_t raw : space.gamma) {
        const double gamma = raw / kGammaUnit;
        if (gamma < kMinGamma || gamma > kMaxGamma)
            return false;
    }
    return true;
}

class ToneCurve
{
public:
    ToneCurve(cmsContext context, double gamma) : curve_(cmsBuildGamma(context, gamma)) {}
    ~ToneCurve()
    {
        if (curve_ != nullptr)
            cmsFreeToneCurve(curve_);
    }
    ToneCurve(const ToneCurve &) = delete;
    ToneCurve &operator=(const ToneCurve &) = delete;

    cmsToneCurve *get() const { return curve_; }

private:
    cmsToneCurve *curve_;
};

// The endpoints give the primaries; the white is what all three give together.
cmsHPROFILE buildProfile(cmsContext context, const CalibratedRgb &space)
{
    const Xyz r = endpoint(space, 0), g = endpoint(space, 1), b = endpoint(space, 2);
    const cmsCIExyY white = chromaticity({r.x + g.x + b.x, r.y + g.y + b.y, r.z + g.z + b.z});
    const cmsCIExyYTRIPLE primaries = {chromaticity(r), chromaticity(g), chromaticity(b)};
    const ToneCurve red(context, space.gamma[0] / kGammaUnit);
    const ToneCurve green(context, space.gamma[1] / kGammaUnit);
    const ToneCurve blue(context, space.gamma[2] / kGammaUnit);
    if (red.get() == nullptr || green.get() == nullptr || blue.get() == nullptr)
        return nullptr;
    cmsToneCurve *curves[] = {red.get(), green.get(), blue.get()};
    return cmsCreateRGBProfileTHR(context, &white, &primaries, curves);
}

} // namespace

bool convertFromCalibrated(const CalibratedRgb &space, Intent intent,
                           std::span<std::uint32_t> pixels)
{
    if (!isUsable(space))
        return false;
    const LcmsSession session;
    if (session.context() == nullptr)
        return false;
    const Profile source(buildProfile(session.context(), space));
    return convertToSRgb(session, source, intent, pixels);
}

} // namespace colour
