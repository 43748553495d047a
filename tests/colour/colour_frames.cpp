/*
 * Builds small BMP files in memory that declare a colour space. A file starts as a one-row image
 * whose header size is already chosen, then goes by value through one of two functions that add
 * either an embedded profile or calibrated fields and return the finished bytes. The seed list
 * combines these with generated profiles, so that matrix and table profiles, both profile versions
 * and both header sizes occur.
 */
#include "colour_frames.h"

#include "bmp_writer/pixels.h"
#include "expected_pixels.h"
#include "test_profiles.h"

#include <cmath>

namespace colourtest {
namespace {

constexpr std::uint32_t kCsCalibratedRgb = 0;
// Endpoints (nine 2.30 fixed point) then gammas (three 16.16) from this offset
// of the info header.
constexpr std::size_t kEndpointsInInfo = 60;
// Added or subtracted wherever an offset changes between counting from the start of the file and
// from the info header.
constexpr std::size_t kFileHeader = 14;
constexpr double kEndpointUnit = 1 << 30, kGammaUnit = 1 << 16;
// LUT-based seed profiles stay small with few grid points.
constexpr std::uint32_t kSeedGridPoints = 3;
constexpr double kSeedGamma = 2.2;

} // namespace

// Sets only the header size and width; the other header fields keep the defaults of BmpFile.
bmpwriter::BmpFile row24(const std::vector<std::uint32_t> &pixels, std::uint32_t headerSize)
{
    bmpwriter::BmpFile file;
    file.info.size = headerSize;
    file.info.width = static_cast<std::int32_t>(pixels.size());
    std::vector<std::uint64_t> samples(pixels.begin(), pixels.end());
    // Drops anything above the 24 colour bits, so 0xFFC08040 is packed as 0xC08040.
    for (std::uint64_t &s : samples)
        s &= 0xFFFFFF;
    file.pixels = bmpwriter::packImage(24, file.info.width, samples);
    return file;
}

bmpwriter::Bytes withProfile(bmpwriter::BmpFile file, const bmpwriter::Bytes &profile,
                             std::uint32_t intent)
{
    file.info.csType = bmpwriter::kCsEmbedded;
    file.info.intent = intent;
    file.trailer = profile;
    // The header counts the profile's position from the info header, not from the start of the
    // file, hence the 14 bytes taken off.
    file.info.profileData = file.trailerOffset() - kFileHeader;
    file.info.profileSize = static_cast<std::uint32_t>(profile.size());
    return file.write();
}

// The header must be at least 108 bytes long. The twelve fields take 48 bytes from offset 60 and
// so end exactly where a V4 header does; in a shorter one they would overwrite what follows it.
bmpwriter::Bytes withCalibrated(bmpwriter::BmpFile file, const double (&endpoints)[9], double gamma)
{
    file.info.csType = kCsCalibratedRgb;
    bmpwriter::Bytes fields;
    for (double e : endpoints)
        bmpwriter::putU32(fields, static_cast<std::uint32_t>(std::lround(e * kEndpointUnit)));
    for (int channel = 0; channel < 3; ++channel)
        bmpwriter::putU32(fields, static_cast<std::uint32_t>(std::lround(gamma * kGammaUnit)));
    // The fields are patched into the finished bytes, replacing what was written there, so the
    // file's size and offsets do not change.
    bmpwriter::Bytes bytes = file.write();
    std::copy(fields.begin(), fields.end(), bytes.begin() + kFileHeader + kEndpointsInInfo);
    return bytes;
}

std::vector<NamedFile> colourSeeds()
{
    const std::vector<std::uint32_t> pixels = {0xC08040, 0x204060, 0xFFFFFF, 0x000000};
    LutTables lut = {Mapping::SwapRedGreen, Mapping::Identity, Mapping::SwapGreenBlue, 0.5};
    lut.gridPoints = kSeedGridPoints;
    // Each of the four intent values is used once. The calibrated pair differs in gamma: with
    // sRGB's primaries 2.2 counts as sRGB and needs no conversion, while 1.0 does.
    return {
        {"colour_icc_v2_matrix",
         withProfile(row24(pixels, kHeaderV5),
                     matrixProfile(kVersion2, Curve::Linear, Mapping::SwapRedGreen), kImages)},
        {"colour_icc_v4_matrix",
         withProfile(row24(pixels, kHeaderV5),
                     matrixProfile(kVersion4, Curve::SRgb, Mapping::Identity), kGraphics)},
        {"colour_icc_v2_lut",
         withProfile(row24(pixels, kHeaderV5), lutProfile(kVersion2, lut), kBusiness)},
        {"colour_icc_v4_lut",
         withProfile(row24(pixels, kHeaderV5), lutProfile(kVersion4, lut), kAbsolute)},
        {"colour_calibrated_v4",
         withCalibrated(row24(pixels, kHeaderV4), kSRgbPrimariesD65, kSeedGamma)},
        {"colour_calibrated_v5", withCalibrated(row24(pixels, kHeaderV5), kSRgbPrimariesD65, 1.0)},
    };
}

} // namespace colourtest
