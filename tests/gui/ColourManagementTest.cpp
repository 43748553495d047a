// Colour management of the pictures a bitmap loads: embedded profiles and
// calibrated RGB headers are converted to sRGB, with the header's intent.
#include "Fixtures.h"
#include "bmp_writer.h"
#include "expected_pixels.h"
#include "test_profiles.h"
#include "ui/TBitmap.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using colourtest::Mapping;
using colourtest::PixelMap;
using colourtest::Pixels;

constexpr std::uint32_t kHeaderV4 = 108, kHeaderV5 = 124;
constexpr std::uint32_t kCsCalibratedRgb = 0;
// Bit values of the header's intent field. The cases below expect business to select the profile's
// saturation table, graphics relative colorimetric, images perceptual and absolute absolute
// colorimetric; 0 acts as perceptual.
constexpr std::uint32_t kBusiness = 1, kGraphics = 2, kImages = 4, kAbsolute = 8;
// Endpoints (nine FXPT2DOT30) then gammas (three 16.16) from this offset of the info header.
constexpr std::size_t kEndpointsInInfo = 60;
// Size of the file header in front of the info header, needed to convert between offsets from the
// file's start and from the info header.
constexpr std::size_t kFileHeader = 14;
// Fixed-point scales: 1.0 is stored as 0x40000000 in an endpoint and as 0x10000 in a gamma.
constexpr double kEndpointUnit = 1 << 30, kGammaUnit = 1 << 16;
constexpr double kWhiteScale = 0.5;
// Allowed deviation from the expected colours, wider for table profiles than for matrix ones.
// Cases where no conversion may happen use 0 instead.
constexpr int kLutTolerance = 2, kMatrixTolerance = 1;

// A 24-bit file stores no alpha and its pixels load as opaque, so sources compared with them need
// alpha 0xFF: 0x80123456 becomes 0xFF123456.
Pixels Opaque(Pixels pixels)
{
    for (std::uint32_t &p : pixels)
        p |= 0xFF000000;
    return pixels;
}

// A row of 24-bit pixels in a V4/V5 header.
bmptest::BmpFile Row24(const Pixels &pixels, std::uint32_t headerSize)
{
    // Height and bit count keep the defaults of BmpFile.
    bmptest::BmpFile file;
    file.info.size = headerSize;
    file.info.width = static_cast<std::int32_t>(pixels.size());
    std::vector<std::uint64_t> samples(pixels.begin(), pixels.end());
    // Cuts off the alpha byte so that each sample fits its 24 bits.
    for (std::uint64_t &s : samples)
        s &= 0xFFFFFF;
    file.pixels = bmptest::packImage(24, file.info.width, samples);
    return file;
}

// A row of pixels stored as an embedded PNG stream, alpha included.
bmptest::BmpFile RowPng(const Pixels &pixels)
{
    // This format is not premultiplied, so translucent pixels keep their exact colour values.
    QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, 0, pixels[std::size_t(x)]);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    bmptest::BmpFile file;
    file.info.size = kHeaderV5;
    file.info.width = image.width();
    // Zero because the PNG stream itself defines the pixel format; the image size below is then
    // the stream's length in bytes.
    file.info.bitCount = 0;
    file.info.compression = bmptest::kPng;
    file.info.imageSize = static_cast<std::uint32_t>(png.size());
    file.pixels.assign(png.begin(), png.end());
    return file;
}

// Takes the file by value, so the caller's copy stays without a profile.
bmptest::Bytes WithProfile(bmptest::BmpFile file, const bmptest::Bytes &profile,
                           std::uint32_t intent)
{
    file.info.csType = bmptest::kCsEmbedded;
    file.info.intent = intent;
    file.trailer = profile;
    // The field counts from the start of the info header, while trailerOffset() counts from the
    // start of the file. The trailer is set before its position is asked for.
    file.info.profileData = file.trailerOffset() - kFileHeader;
    file.info.profileSize = static_cast<std::uint32_t>(profile.size());
    return file.write();
}

// One gamma serves all three channels. Zero endpoints and a zero gamma are valid arguments here;
// cases use them to describe a calibration that must be ignored.
bmptest::Bytes WithCalibrated(bmptest::BmpFile file, const double (&endpoints)[9], double gamma)
{
    file.info.csType = kCsCalibratedRgb;
    bmptest::Bytes fields;
    // Scaled and rounded to the nearest unit: 0.5 becomes 536870912.
    for (double e : endpoints)
        bmptest::putU32(fields, static_cast<std::uint32_t>(std::lround(e * kEndpointUnit)));
    for (int channel = 0; channel < 3; ++channel)
        bmptest::putU32(fields, static_cast<std::uint32_t>(std::lround(gamma * kGammaUnit)));
    // The file is serialised first and the calibration fields are then written over its bytes.
    // They start at 14 + 60 = 74 and take 12 * 4 = 48 bytes, ending at 122, exactly where a V4
    // header ends.
    bmptest::Bytes bytes = file.write();
    std::copy(fields.begin(), fields.end(), bytes.begin() + kFileHeader + kEndpointsInInfo);
    return bytes;
}

// Needs a ScratchDirectory alive in the caller, as the file has a fixed relative name and each
// call overwrites it. Only row 0 is read, because the test images are one row high.
Pixels Load(const bmptest::Bytes &bytes)
{
    WriteFile(QStringLiteral("frame.bmp"), ToByteArray(bytes));
    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("frame.bmp"));
    Pixels shown;
    for (int x = 0; x < bitmap.Width(); ++x)
        shown.push_back(bitmap.Image().pixel(x, 0));
    return shown;
}

// The mapping is captured by value, so the returned function can outlive this call.
PixelMap Reordered(Mapping mapping)
{
    return [mapping](std::uint32_t p) { return colourtest::reorder(p, mapping); };
}

// One picture to load and what it should look like: `expected` turns each pixel of `source` into
// the one that must be shown, within `tolerance`.
struct FrameCase
{
    std::string name;
    Pixels source;
    bmptest::Bytes file;
    PixelMap expected;
    int tolerance;
};

std::vector<FrameCase> FrameCases()
{
    const Pixels opaque = Opaque(colourtest::samplePixels());
    // Used only for the PNG case, the one file kind here that stores alpha.
    const Pixels translucent = colourtest::samplePixels();
    // The same swap in all three tables, so these cases do not depend on which intent is chosen.
    const colourtest::LutTables swapRedGreen = {Mapping::SwapRedGreen, Mapping::SwapRedGreen,
                                                Mapping::SwapRedGreen};
    const bmptest::Bytes lutV4 = colourtest::lutProfile(colourtest::kVersion4, swapRedGreen);
    // Perceptual swaps red and green, colorimetric keeps the colours (its
    // media white half of D50), saturation swaps green and blue.
    const bmptest::Bytes byIntent =
        colourtest::lutProfile(colourtest::kVersion4, {Mapping::SwapRedGreen, Mapping::Identity,
                                                       Mapping::SwapGreenBlue, kWhiteScale});
    const PixelMap unchanged = [](std::uint32_t p) { return p; };
    // Absolute colorimetric keeps the profile's media white, so white at half of D50 shows at half
    // the light; relative colorimetric maps that white to full white and leaves the colours
    // unchanged.
    const PixelMap halfLight = [](std::uint32_t p) {
        return colourtest::scaledLight(p, kWhiteScale);
    };
    // With the by-intent profile each intent gives a different picture, so a wrongly chosen table
    // shows up as a mismatch. An unreadable profile, zero endpoints or a zero gamma must leave the
    // pixels exactly as stored.
    std::vector<FrameCase> cases = {
        {"v4_lut_swapping_red_green", opaque, WithProfile(Row24(opaque, kHeaderV5), lutV4, 0),
         Reordered(Mapping::SwapRedGreen), kLutTolerance},
        {"v2_lut_swapping_red_green", opaque,
         WithProfile(Row24(opaque, kHeaderV5),
                     colourtest::lutProfile(colourtest::kVersion2, swapRedGreen), kImages),
         Reordered(Mapping::SwapRedGreen), kLutTolerance},
        {"v2_matrix_green_blue_exchanged", opaque,
         WithProfile(Row24(opaque, kHeaderV5),
                     colourtest::matrixProfile(colourtest::kVersion2, colourtest::Curve::SRgb,
                                               Mapping::SwapGreenBlue),
                     kGraphics),
         Reordered(Mapping::SwapGreenBlue), kMatrixTolerance},
        {"png_with_v4_lut_swapping_red_green", translucent,
         WithProfile(RowPng(translucent), lutV4, 0), Reordered(Mapping::SwapRedGreen),
         kLutTolerance},
        {"intent_absent_perceptual", opaque, WithProfile(Row24(opaque, kHeaderV5), byIntent, 0),
         Reordered(Mapping::SwapRedGreen), kLutTolerance},
        {"intent_business_saturation", opaque,
         WithProfile(Row24(opaque, kHeaderV5), byIntent, kBusiness),
         Reordered(Mapping::SwapGreenBlue), kLutTolerance},
        {"intent_graphics_relative", opaque,
         WithProfile(Row24(opaque, kHeaderV5), byIntent, kGraphics), unchanged, kLutTolerance},
        {"intent_images_perceptual", opaque,
         WithProfile(Row24(opaque, kHeaderV5), byIntent, kImages), Reordered(Mapping::SwapRedGreen),
         kLutTolerance},
        {"intent_absolute", opaque, WithProfile(Row24(opaque, kHeaderV5), byIntent, kAbsolute),
         halfLight, kLutTolerance},
        {"unreadable_profile_ignored", opaque,
         WithProfile(Row24(opaque, kHeaderV5), bmptest::Bytes(300, 0x5A), 0), unchanged, 0},
        {"calibrated_v4_gamma_1", opaque,
         WithCalibrated(Row24(opaque, kHeaderV4), colourtest::kSRgbPrimariesD65, 1.0),
         colourtest::linearToSRgb, kMatrixTolerance},
        {"calibrated_v5_gamma_1_absolute", opaque,
         [&] {
             bmptest::BmpFile file = Row24(opaque, kHeaderV5);
             // The expected result is the same as without this intent: a calibrated header
             // describes sRGB primaries here, and only the gamma is to be converted.
             file.info.intent = kAbsolute;
             return WithCalibrated(file, colourtest::kSRgbPrimariesD65, 1.0);
         }(),
         colourtest::linearToSRgb, kMatrixTolerance},
        {"calibrated_fields_zero", opaque, WithCalibrated(Row24(opaque, kHeaderV4), {}, 0.0),
         unchanged, 0},
        {"calibrated_gamma_zero", opaque,
         WithCalibrated(Row24(opaque, kHeaderV4), colourtest::kSRgbPrimariesD65, 0.0), unchanged,
         0},
    };
    return cases;
}

TEST(BitmapColourManagement, FramesAreShownInSRgb)
{
    // Must outlive the loop, since Load() writes its file on every pass.
    ScratchDirectory dir;
    for (const FrameCase &c : FrameCases())
        EXPECT_TRUE(colourtest::near(c.source, Load(c.file), c.expected, c.tolerance)) << c.name;
}

} // namespace

// Complements the synthetic profiles above with a real one, taking Qt's own conversion as the
// reference.
TEST(BitmapColourProfiles, AnEmbeddedProfileIsAppliedSoThatThePixelsAreSRgb)
{
    ScratchDirectory dir;
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    const QByteArray profile = adobe.iccProfile();
    bmptest::BmpFile file;
    file.info.size = 124;
    file.info.csType = bmptest::kCsEmbedded;
    // Samples are stored blue first, and the fourth byte pads the row to a multiple of four.
    file.pixels = {0x40, 0x80, 0xC0, 0x00}; // one pixel, red 0xC0 green 0x80 blue 0x40
    file.trailer.assign(profile.begin(), profile.end());
    file.info.profileData = file.trailerOffset() - 14;
    file.info.profileSize = static_cast<std::uint32_t>(profile.size());
    WriteFile(QStringLiteral("frame.bmp"), ToByteArray(file.write()));

    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("frame.bmp"));
    // Converted directly by Qt from the same colour, without passing through a file.
    const QRgb expected =
        adobe.transformationToColorSpace(QColorSpace::SRgb).map(qRgb(0xC0, 0x80, 0x40));
    const QRgb shown = bitmap.Image().pixel(0, 0);
    EXPECT_NEAR(qRed(shown), qRed(expected), 1);
    EXPECT_NEAR(qGreen(shown), qGreen(expected), 1);
    EXPECT_NEAR(qBlue(shown), qBlue(expected), 1);
    // Rules out a pixel that was merely loaded unconverted.
    EXPECT_NE(shown, qRgb(0xC0, 0x80, 0x40)) << "the profile was applied";
}
