/*
 * Times two conversions to sRGB on equal input. For each profile a picture is written in memory
 * and decoded once, and the pixels and profile that come out feed both conversions. Their results
 * are compared pixel by pixel before the pair is registered; the timing itself starts later, when
 * the caller runs the registered benchmarks.
 */
#include "bench_colour.h"

#include "bench_inputs.h"
#include "bmp/bmp.h"
#include "colour/colour.h"

#include <QColorSpace>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {
namespace {

// The two conversions round differently; more than this is a disagreement.
constexpr int kTolerance = 2;

// A profile to embed, and the first part of its benchmarks' names, as in icc_display_p3/lcms.
struct ProfileCase
{
    const char *name;
    QColorSpace space;
};

// What both conversions start from: the decoded pixels and the embedded profile.
struct Decoded
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::vector<std::uint8_t> profile;
};

Decoded decodeWithProfile(int size, const QColorSpace &space)
{
    const QByteArray icc = space.iccProfile();
    const Bytes file = bgr24FileWithProfile(size, size, Bytes(icc.begin(), icc.end()));
    const bmp::Result result = bmp::decode(file);
    Decoded decoded;
    // A refused file leaves the pixels empty, which compareConversions reports as a failed decode.
    if (!result.ok)
        return decoded;
    decoded.width = static_cast<int>(result.image.width);
    decoded.height = static_cast<int>(result.image.height);
    const std::uint32_t *pixels = result.image.pixels.get();
    decoded.pixels.assign(pixels, pixels + std::size_t(decoded.width) * decoded.height);
    decoded.profile = result.image.iccProfile;
    return decoded;
}

std::vector<std::uint32_t> convertWithLcms(const Decoded &in)
{
    // The conversion overwrites the pixels it is given, so each call starts from a fresh copy and
    // the shared input stays unconverted for the next iteration. The copy is part of the measured
    // time.
    std::vector<std::uint32_t> pixels = in.pixels;
    colour::convertFromProfile(in.profile, colour::Intent::Perceptual, pixels);
    return pixels;
}

QImage convertWithQt(const Decoded &in)
{
    // Wraps the read-only pixels: the conversion works on its own copy.
    QImage image(reinterpret_cast<const uchar *>(in.pixels.data()), in.width, in.height,
                 QImage::Format_ARGB32);
    // The profile is parsed on every call, so the Qt timing includes that work too.
    image.setColorSpace(QColorSpace::fromIccProfile(QByteArray(
        reinterpret_cast<const char *>(in.profile.data()), qsizetype(in.profile.size()))));
    image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

// The largest difference in any of the four 8-bit channels, alpha included. FF102030 against
// FF122130 differs by 2 and 1, so the result is 2, which kTolerance still accepts; a 3 would be
// reported.
int channelDifference(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return worst;
}

// An empty string when both conversions agree within the tolerance.
std::string compareConversions(const Decoded &in)
{
    if (in.pixels.empty())
        return "bmp::decode failed";
    const std::vector<std::uint32_t> ours = convertWithLcms(in);
    // Checked before the comparison with Qt, so that a conversion that did nothing is named as
    // such and not shown as a colour difference.
    if (ours == in.pixels)
        return "the colour library left the pixels unconverted";
    const QImage theirs = convertWithQt(in);
    for (int y = 0; y < in.height; ++y) {
        const auto *row = reinterpret_cast<const std::uint32_t *>(theirs.constScanLine(y));
        for (int x = 0; x < in.width; ++x) {
            const std::uint32_t mine = ours[std::size_t(y) * in.width + x];
            if (channelDifference(mine, row[x]) > kTolerance) {
                char where[96];
                std::snprintf(where, sizeof where, "at (%d, %d): lcms %08X, Qt %08X", x, y, mine,
                              row[x]);
                return where;
            }
        }
    }
    return {};
}

void timeLcms(benchmark::State &state, const Decoded &in)
{
    for (auto _ : state) {
        std::vector<std::uint32_t> pixels = convertWithLcms(in);
        benchmark::DoNotOptimize(pixels.data());
    }
    // An item is a pixel, so the reported rate is pixels per second and can be compared between
    // picture sizes.
    state.SetItemsProcessed(state.iterations() * std::int64_t(in.pixels.size()));
}

void timeQt(benchmark::State &state, const Decoded &in)
{
    for (auto _ : state) {
        QImage image = convertWithQt(in);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(in.pixels.size()));
}

} // namespace

void registerColourBenchmarks(int size)
{
    static const ProfileCase kProfiles[] = {
        {"icc_adobe_rgb", QColorSpace(QColorSpace::AdobeRgb)},
        {"icc_display_p3", QColorSpace(QColorSpace::DisplayP3)},
        {"icc_prophoto_rgb", QColorSpace(QColorSpace::ProPhotoRgb)},
    };
    static std::vector<Decoded> inputs;
    inputs.reserve(std::size(kProfiles));
    for (const ProfileCase &c : kProfiles) {
        const Decoded &in = inputs.emplace_back(decodeWithProfile(size, c.space));
        const std::string mismatch = compareConversions(in);
        // A disagreement is only reported: both benchmarks are registered and timed all the same.
        if (!mismatch.empty())
            std::fprintf(stderr, "%s: conversions disagree: %s\n", c.name, mismatch.c_str());
        benchmark::RegisterBenchmark((std::string(c.name) + "/lcms").c_str(), timeLcms, in)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(c.name) + "/qcolorspace").c_str(), timeQt, in)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

} // namespace bench
