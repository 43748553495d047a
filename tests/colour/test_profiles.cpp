/*
 * Builds ICC profiles in memory and returns them as bytes. A matrix profile expresses a channel
 * swap by permuting its primaries, while a LUT profile samples an sRGB to Lab transform with
 * permuted input, once for each of its three tables. All builders finish in save, which takes over
 * the profile handle, writes it out and closes it. tagOffset works on the finished bytes, so that
 * a test can find a table and alter it.
 */
#include "test_profiles.h"

#include <array>
#include <lcms2.h>
#include <stdexcept>
#include <utility>

namespace colourtest {
namespace {

constexpr int kSRgbCurveType = 4; // IEC 61966-2-1: Y = ((aX + b)^g for X >= d, else cX
// The order is g, a, b, c, d. At X = 1, aX + b is 1.055 / 1.055 = 1, so white stays at 1.
constexpr cmsFloat64Number kSRgbCurve[] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
constexpr cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};
constexpr cmsCIExyYTRIPLE kSRgbPrimaries = {
    {0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};

// Entry i names the channel that is used in place i. Each order is its own inverse, so it does not
// matter whether it is read as from or to.
std::array<int, 3> channelOrder(Mapping mapping)
{
    switch (mapping) {
    case Mapping::Identity:
        return {0, 1, 2};
    case Mapping::SwapRedGreen:
        return {1, 0, 2};
    case Mapping::SwapGreenBlue:
        return {0, 2, 1};
    }
    return {0, 1, 2};
}

// Takes ownership of `profile` and closes it whether or not writing succeeds. A null handle from a
// builder becomes an exception here.
Bytes save(cmsHPROFILE profile)
{
    if (profile == nullptr)
        throw std::runtime_error("LittleCMS could not build a test profile");
    cmsUInt32Number size = 0;
    Bytes bytes;
    // With no buffer the call just reports the size needed; the second call fills the bytes.
    if (cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    cmsCloseProfile(profile);
    // Tested after the close, so that a failed write does not leak the profile.
    if (bytes.empty())
        throw std::runtime_error("LittleCMS could not write a test profile");
    return bytes;
}

// The caller owns the curve and must free it.
cmsToneCurve *buildCurve(Curve curve)
{
    return curve == Curve::SRgb ? cmsBuildParametricToneCurve(nullptr, kSRgbCurveType, kSRgbCurve)
                                : cmsBuildGamma(nullptr, 1.0);
}

// What the sampling callback needs, handed through LittleCMS as a void pointer. It may live on the
// caller's stack because sampling ends before the caller returns.
struct SamplerCargo
{
    cmsHTRANSFORM toLab;
    std::array<int, 3> order;
    bool v4;
    bool toReferenceMedium;
};

// Version 4 perceptual and saturation tables render onto the reference
// medium, whose black is not zero; a reader undoes that by black point
// compensation. Scales XYZ from [0, D50] onto [that black, D50].
cmsCIELab ontoReferenceMedium(const cmsCIELab &lab)
{
    const cmsCIEXYZ *d50 = cmsD50_XYZ();
    cmsCIEXYZ xyz;
    cmsLab2XYZ(d50, &xyz, &lab);
    // Linear between the two ends: v = 0 gives black, and v = white gives black + (white - black)
    // = white.
    const auto scale = [](double v, double black, double white) {
        return black + v * (white - black) / white;
    };
    const cmsCIEXYZ onMedium = {scale(xyz.X, cmsPERCEPTUAL_BLACK_X, d50->X),
                                scale(xyz.Y, cmsPERCEPTUAL_BLACK_Y, d50->Y),
                                scale(xyz.Z, cmsPERCEPTUAL_BLACK_Z, d50->Z)};
    cmsCIELab result;
    cmsXYZ2Lab(d50, &result, &onMedium);
    return result;
}

// Runs for each grid node: `in` is the node's device RGB and `out` the Lab colour it shall mean.
// Under SwapRedGreen the node (65535, 0, 0) is looked up as (0, 65535, 0), so stored red gets the
// Lab of green.
cmsInt32Number sampleMapping(const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo)
{
    const auto *c = static_cast<const SamplerCargo *>(cargo);
    const cmsUInt16Number rgb[3] = {in[c->order[0]], in[c->order[1]], in[c->order[2]]};
    cmsCIELab lab;
    cmsDoTransform(c->toLab, rgb, &lab, 1);
    if (c->toReferenceMedium)
        lab = ontoReferenceMedium(lab);
    // The 16-bit Lab encodings differ: L* = 100 is 0xFF00 in version 2 and 0xFFFF in version 4.
    // The wrong one would shift the colours.
    if (c->v4)
        cmsFloat2LabEncoded(out, &lab);
    else
        cmsFloat2LabEncodedV2(out, &lab);
    // Zero would stop the sampling.
    return 1;
}

// A CLUT from device RGB to Lab in the encoding of the profile's version,
// between identity curves as both table types have them.
cmsPipeline *mappingTable(double version, cmsTagSignature tag, Mapping mapping,
                          cmsUInt32Number gridPoints)
{
    const bool v4 = version >= 4;
    cmsHPROFILE sRgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    SamplerCargo cargo{
        cmsCreateTransform(sRgb, TYPE_RGB_16, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0),
        channelOrder(mapping), v4, v4 && tag != cmsSigAToB1Tag};
    // The transform no longer needs the profiles once it is created.
    cmsCloseProfile(sRgb);
    cmsCloseProfile(lab);
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, gridPoints, 3, 3, nullptr);
    // With 33 grid points the callback runs 33 * 33 * 33 = 35937 times.
    cmsStageSampleCLut16bit(table, sampleMapping, &cargo, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    // Must follow the sampling, which uses this transform; the filled table does not refer to it.
    cmsDeleteTransform(cargo.toLab);
    return pipeline;
}

void writeTable(cmsHPROFILE profile, cmsTagSignature tag, double version, Mapping mapping,
                cmsUInt32Number gridPoints)
{
    cmsPipeline *table = mappingTable(version, tag, mapping, gridPoints);
    // The profile keeps its own copy, so the pipeline is freed here.
    cmsWriteTag(profile, tag, table);
    cmsPipelineFree(table);
}

std::uint32_t bigEndian32(const Bytes &bytes, std::size_t at)
{
    // at() throws on a position past the end instead of reading beyond the bytes.
    return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
           std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

} // namespace

Bytes matrixProfile(double version, Curve curve, Mapping mapping, std::uint32_t deviceClass)
{
    const std::array<int, 3> order = channelOrder(mapping);
    const cmsCIExyY sRgb[] = {kSRgbPrimaries.Red, kSRgbPrimaries.Green, kSRgbPrimaries.Blue};
    // SwapRedGreen puts green's primary in red's place and red's in green's.
    const cmsCIExyYTRIPLE primaries = {sRgb[order[0]], sRgb[order[1]], sRgb[order[2]]};
    cmsToneCurve *trc = buildCurve(curve);
    cmsToneCurve *curves[] = {trc, trc, trc};
    cmsHPROFILE profile = cmsCreateRGBProfile(&kD65, &primaries, curves);
    cmsFreeToneCurve(trc);
    // Version and class are set after creation because cmsCreateRGBProfile fills in its own.
    cmsSetProfileVersion(profile, version);
    cmsSetDeviceClass(profile, static_cast<cmsProfileClassSignature>(deviceClass));
    return save(profile);
}

Bytes lutProfile(double version, const LutTables &tables)
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    // Must come before the tables are written: cmsWriteTag picks the tag type, lut16 or lutAtoB,
    // by the version set at that moment.
    cmsSetProfileVersion(profile, version);
    cmsSetDeviceClass(profile, cmsSigInputClass);
    cmsSetColorSpace(profile, cmsSigRgbData);
    cmsSetPCS(profile, cmsSigLabData);
    const cmsCIEXYZ *d50 = cmsD50_XYZ();
    // Scaling all three components alike changes the white's brightness but not its hue.
    const cmsCIEXYZ white = {d50->X * tables.whiteScale, d50->Y * tables.whiteScale,
                             d50->Z * tables.whiteScale};
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white);
    writeTable(profile, cmsSigAToB0Tag, version, tables.perceptual, tables.gridPoints);
    // Both colorimetric intents read this table; the absolute one also applies the media white
    // written above.
    writeTable(profile, cmsSigAToB1Tag, version, tables.colorimetric, tables.gridPoints);
    writeTable(profile, cmsSigAToB2Tag, version, tables.saturation, tables.gridPoints);
    return save(profile);
}

Bytes greyProfile()
{
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return save(profile);
}

Bytes labProfile()
{
    return save(cmsCreateLab4Profile(nullptr));
}

Bytes rgbDeviceLink()
{
    // Gamma 1.0 makes the link change no colours. Its header still names RGB as the colour space,
    // so the device class is what sets it apart.
    cmsToneCurve *curve = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve *curves[] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateLinearizationDeviceLink(cmsSigRgbData, curves);
    cmsFreeToneCurve(curve);
    return save(profile);
}

std::uint32_t tagOffset(const Bytes &profile, std::uint32_t signature)
{
    // The tag count follows the 128-byte header, then come entries of signature, offset and size,
    // 4 bytes each. Entry 1 starts at 128 + 4 + 12 = 144 and its offset field at 148.
    constexpr std::size_t kTagTable = 128, kTagEntry = 12;
    const std::uint32_t count = bigEndian32(profile, kTagTable);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = kTagTable + 4 + i * kTagEntry;
        if (bigEndian32(profile, entry) == signature)
            return bigEndian32(profile, entry + 4);
    }
    // No tag can start at 0, where the header lies, so 0 is free to mean absent.
    return 0;
}

} // namespace colourtest
