#include "colour/lcms_session.h"
#include "colour/transform.h"

#include <array>
#include <cmath>
#include <optional>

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

// The format gives no white point. Encoders mean D65, sRGB's white, and
// colour-managed browsers take that.
constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};
// sRGB as encoders write it into these fields: its primaries (often as
// chromaticity triples summing to 1 rather than as CIE XYZ) and gamma 2.2,
// the usual stand-in for its curve. A space this close to them was meant as
// sRGB, so its stored values are shown as they are.
constexpr std::array<cmsCIExyY, 3> kSRgbPrimaries = {
    {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}}};
constexpr double kSRgbGamma = 2.2;
constexpr double kSRgbChromaticityTolerance = 0.005;
constexpr double kSRgbGammaTolerance = 0.05;

struct Xyz
{
    double x, y, z;
};

// What usable fields describe: the chromaticity of each primary (its
// luminance is left to the white point) and the gamma of each channel.
struct Space
{
    std::array<cmsCIExyY, 3> primaries;
    std::array<double, 3> gamma;
};

Xyz endpoint(const CalibratedRgb &fields, int which)
{
    const auto at = [&](int i) {
        return fields.endpoints[std::size_t(which * 3 + i)] / kEndpointUnit;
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
    return {c.x / sum, c.y / sum, 1.0};
}

// Empty when the fields describe no colour space.
std::optional<Space> usableSpace(const CalibratedRgb &fields)
{
    const std::array<Xyz, 3> endpoints = {endpoint(fields, 0), endpoint(fields, 1),
                                          endpoint(fields, 2)};
    for (const Xyz &e : endpoints)
        if (!isRealColour(e))
            return std::nullopt;
    if (normalizedVolume(endpoints[0], endpoints[1], endpoints[2]) < kMinNormalizedVolume)
        return std::nullopt;
    Space space;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        space.primaries[channel] = chromaticity(endpoints[channel]);
        space.gamma[channel] = fields.gamma[channel] / kGammaUnit;
        if (space.gamma[channel] < kMinGamma || space.gamma[channel] > kMaxGamma)
            return std::nullopt;
    }
    return space;
}

bool meantAsSRgb(const Space &space)
{
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const cmsCIExyY &primary = space.primaries[channel];
        const cmsCIExyY &sRgb = kSRgbPrimaries[channel];
        if (std::abs(primary.x - sRgb.x) > kSRgbChromaticityTolerance ||
            std::abs(primary.y - sRgb.y) > kSRgbChromaticityTolerance ||
            std::abs(space.gamma[channel] - kSRgbGamma) > kSRgbGammaTolerance)
            return false;
    }
    return true;
}

using ToneCurve = Handle<cmsToneCurve *, freeToneCurve>;

cmsHPROFILE buildProfile(cmsContext context, const Space &space)
{
    const cmsCIExyYTRIPLE primaries = {space.primaries[0], space.primaries[1], space.primaries[2]};
    const ToneCurve red(lcms()->buildGamma(context, space.gamma[0]));
    const ToneCurve green(lcms()->buildGamma(context, space.gamma[1]));
    const ToneCurve blue(lcms()->buildGamma(context, space.gamma[2]));
    if (red.get() == nullptr || green.get() == nullptr || blue.get() == nullptr)
        return nullptr;
    cmsToneCurve *curves[] = {red.get(), green.get(), blue.get()};
    return lcms()->createRgbProfile(context, &kD65, &primaries, curves);
}

} // namespace

bool convertFromCalibrated(const CalibratedRgb &fields, Intent intent,
                           std::span<std::uint32_t> pixels)
{
    const std::optional<Space> space = usableSpace(fields);
    if (!space || meantAsSRgb(*space))
        return false;
    const LcmsSession session;
    if (session.context() == nullptr)
        return false;
    const Profile source(buildProfile(session.context(), *space));
    return convertToSRgb(session, source, intent, pixels);
}

} // namespace colour
