// Colour management of the pictures a bitmap loads: embedded profiles and
// calibrated RGB headers are converted to sRGB, with the header's intent.
#include "Fixtures.h"
#include "bmp_writer.h"
#include "colour_frames.h"
#include "expected_pixels.h"
#include "test_profiles.h"
#include "ui/picture/TBitmap.h"

#include <QBuffer>
#include <QColorSpace>
#include <QColorTransform>
#include <gtest/gtest.h>

namespace {

using namespace colourtest;
using bmptest::BmpFile;
using bmptest::kPng;

// The profile's offset in the header counts from the start of the info header, not of the file, so
// this is subtracted from file positions.
constexpr std::uint32_t kFileHeaderSize = 14;
// Used twice, and both uses must agree: as the media white of the test profile and as the factor
// for the colours expected under the absolute intent.
constexpr double kWhiteScale = 0.5;
// The allowed deviation is larger for lookup tables than for matrix profiles. Rows that must come
// through unchanged use 0 instead.
constexpr int kLutTolerance = 2, kMatrixTolerance = 1;
// sRGB's primaries as encoders write them: chromaticity triples summing to 1.
constexpr double kSRgbChromaticities[9] = {0.64, 0.33, 0.03, 0.30, 0.60, 0.10, 0.15, 0.06, 0.79};

// A 24-bit row stores no alpha and loads as opaque, so the source pixels must be opaque too before
// they are compared: 0x80102030 becomes 0xFF102030.
Pixels Opaque(Pixels pixels)
{
    for (std::uint32_t &p : pixels)
        p |= 0xFF000000;
    return pixels;
}

// A row of pixels stored as an embedded PNG stream, alpha included.
BmpFile RowPng(const Pixels &pixels)
{
    QImage image(static_cast<int>(pixels.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, 0, pixels[std::size_t(x)]);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    BmpFile file;
    // The large header has the fields for a profile and an intent, which the caller fills in
    // afterwards.
    file.info.size = kHeaderV5;
    file.info.width = image.width();
    // The stream carries its own depth, so the header's bit count is zero.
    file.info.bitCount = 0;
    file.info.compression = kPng;
    file.info.imageSize = static_cast<std::uint32_t>(png.size());
    file.pixels.assign(png.begin(), png.end());
    return file;
}

// Goes through a real file to take the loader's whole path. Only row 0 is read back, so the frames
// given to it must be one row high.
Pixels Load(const Bytes &bytes)
{
    WriteFile(QStringLiteral("frame.bmp"), ToByteArray(bytes));
    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("frame.bmp"));
    Pixels shown;
    for (int x = 0; x < bitmap.Width(); ++x)
        shown.push_back(bitmap.Image().pixel(x, 0));
    return shown;
}

PixelMap Reordered(Mapping mapping)
{
    // The mapping is captured by value because the returned function is called long after this one
    // has returned.
    return [mapping](std::uint32_t p) { return reorder(p, mapping); };
}

// One row of the table: the colours as stored, the file that holds them, and the function that
// turns each stored colour into the one that must be shown.
struct FrameCase
{
    std::string name;
    Pixels source;
    Bytes file;
    PixelMap expected;
    int tolerance;
};

// The files are built as bytes here and loaded later by the test. The lambdas refer to local
// variables, which is fine because they are called only while the table is being built.
std::vector<FrameCase> FrameCases()
{
    const Pixels opaque = Opaque(samplePixels());
    const Pixels translucent = samplePixels();
    const auto inV5 = [&](const Bytes &profile, std::uint32_t intent) {
        return withProfile(row24(opaque, kHeaderV5), profile, intent);
    };
    // The nine numbers are three triples, one each for red, green and blue. The array's size is
    // part of its type, so an empty list in the table below stands for nine zeros.
    const auto calibrated = [&](std::uint32_t headerSize, std::uint32_t intent,
                                const double(&endpoints)[9], double gamma) {
        BmpFile file = row24(opaque, headerSize);
        file.info.intent = intent;
        return withCalibrated(file, endpoints, gamma);
    };
    // All three intents get the same exchange, so the result of the rows using it cannot depend on
    // the intent.
    const LutTables swapRedGreen = {Mapping::SwapRedGreen, Mapping::SwapRedGreen,
                                    Mapping::SwapRedGreen};
    const Bytes lutV4 = lutProfile(kVersion4, swapRedGreen);
    // Perceptual swaps red and green, colorimetric keeps the colours (its
    // media white half of D50), saturation swaps green and blue.
    const Bytes byIntent = lutProfile(
        kVersion4, {Mapping::SwapRedGreen, Mapping::Identity, Mapping::SwapGreenBlue, kWhiteScale});
    const PixelMap unchanged = [](std::uint32_t p) { return p; };
    // The relative intent maps the media white to full white, so those colours stay as they are,
    // while the absolute one keeps the white at half its light. In sRGB half the light of 255 is
    // about 188, not 128.
    const PixelMap halfLight = [](std::uint32_t p) { return scaledLight(p, kWhiteScale); };
    // Names starting with "intent" share one profile with a different result for each intent, so a
    // wrong choice shows as wrong colours. Where the profile is unreadable, the calibration fields
    // are zero or the values describe sRGB already, the pixels must come through exactly.
    return {
        {"v4_lut_swapping_red_green", opaque, inV5(lutV4, 0), Reordered(Mapping::SwapRedGreen),
         kLutTolerance},
        {"v2_lut_swapping_red_green", opaque, inV5(lutProfile(kVersion2, swapRedGreen), kImages),
         Reordered(Mapping::SwapRedGreen), kLutTolerance},
        {"v2_matrix_green_blue_exchanged", opaque,
         inV5(matrixProfile(kVersion2, Curve::SRgb, Mapping::SwapGreenBlue), kGraphics),
         Reordered(Mapping::SwapGreenBlue), kMatrixTolerance},
        {"png_with_v4_lut_swapping_red_green", translucent,
         withProfile(RowPng(translucent), lutV4, 0), Reordered(Mapping::SwapRedGreen),
         kLutTolerance},
        {"intent_absent_perceptual", opaque, inV5(byIntent, 0), Reordered(Mapping::SwapRedGreen),
         kLutTolerance},
        {"intent_business_saturation", opaque, inV5(byIntent, kBusiness),
         Reordered(Mapping::SwapGreenBlue), kLutTolerance},
        {"intent_graphics_relative", opaque, inV5(byIntent, kGraphics), unchanged, kLutTolerance},
        {"intent_images_perceptual", opaque, inV5(byIntent, kImages),
         Reordered(Mapping::SwapRedGreen), kLutTolerance},
        {"intent_absolute", opaque, inV5(byIntent, kAbsolute), halfLight, kLutTolerance},
        {"unreadable_profile_ignored", opaque, inV5(Bytes(300, 0x5A), 0), unchanged, 0},
        {"calibrated_v4_gamma_1", opaque, calibrated(kHeaderV4, 0, kSRgbPrimariesD65, 1.0),
         linearToSRgb, kMatrixTolerance},
        {"calibrated_v5_gamma_1_absolute", opaque,
         calibrated(kHeaderV5, kAbsolute, kSRgbPrimariesD65, 1.0), linearToSRgb, kMatrixTolerance},
        {"calibrated_srgb_triples_gamma_2_2", opaque,
         calibrated(kHeaderV5, 0, kSRgbChromaticities, 2.2), unchanged, 0},
        {"calibrated_fields_zero", opaque, calibrated(kHeaderV4, 0, {}, 0.0), unchanged, 0},
        {"calibrated_gamma_zero", opaque, calibrated(kHeaderV4, 0, kSRgbPrimariesD65, 0.0),
         unchanged, 0},
    };
}

TEST(BitmapColourManagement, FramesAreShownInSRgb)
{
    ScratchDirectory dir;
    // A failed frame is reported by name and the loop goes on, so one run shows every frame that
    // is wrong.
    for (const FrameCase &c : FrameCases())
        EXPECT_TRUE(near(c.source, Load(c.file), c.expected, c.tolerance)) << c.name;
}

TEST(BitmapColourManagement, ALinkedProfileIsNeverOpened)
{
    ScratchDirectory dir;
    // A profile that would swap red and green, where the header points.
    const Bytes profile = lutProfile(
        kVersion4, {Mapping::SwapRedGreen, Mapping::SwapRedGreen, Mapping::SwapRedGreen});
    WriteFile(QStringLiteral("linked.icc"), ToByteArray(profile));
    // These are also the expected colours: had the linked profile been applied, red and green
    // would be exchanged.
    const Pixels opaque = Opaque(samplePixels());
    // The profile exists under both the relative and the absolute name, so a loader that followed
    // either form would find it.
    for (const QString &name :
         {QStringLiteral("linked.icc"), dir.Path(QStringLiteral("linked.icc"))}) {
        const QByteArray path = name.toLocal8Bit();
        BmpFile file = row24(opaque, kHeaderV5);
        file.info.csType = bmptest::kCsLinked;
        file.trailer.assign(path.begin(), path.end());
        // The linked path is stored as a zero-terminated string, and the size below includes that
        // zero.
        file.trailer.push_back(0);
        file.info.profileData = file.trailerOffset() - kFileHeaderSize;
        file.info.profileSize = static_cast<std::uint32_t>(file.trailer.size());
        EXPECT_EQ(Load(file.write()), opaque) << name.toStdString();
    }
}

} // namespace

TEST(BitmapColourProfiles, AnEmbeddedProfileIsAppliedSoThatThePixelsAreSRgb)
{
    ScratchDirectory dir;
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    const QByteArray profile = adobe.iccProfile();
    BmpFile file;
    // 124 bytes is the size of the version 5 header, which has the fields for an embedded profile.
    file.info.size = 124;
    file.info.csType = bmptest::kCsEmbedded;
    file.pixels = {0x40, 0x80, 0xC0, 0x00}; // one pixel, red 0xC0 green 0x80 blue 0x40
    file.trailer.assign(profile.begin(), profile.end());
    file.info.profileData = file.trailerOffset() - kFileHeaderSize;
    file.info.profileSize = static_cast<std::uint32_t>(profile.size());
    WriteFile(QStringLiteral("frame.bmp"), ToByteArray(file.write()));

    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("frame.bmp"));
    // Qt computes the expected colour from the same profile, so the test needs no fixed numbers.
    // One step of difference per channel is allowed for rounding.
    const QRgb expected =
        adobe.transformationToColorSpace(QColorSpace::SRgb).map(qRgb(0xC0, 0x80, 0x40));
    const QRgb shown = bitmap.Image().pixel(0, 0);
    EXPECT_NEAR(qRed(shown), qRed(expected), 1);
    EXPECT_NEAR(qGreen(shown), qGreen(expected), 1);
    EXPECT_NEAR(qBlue(shown), qBlue(expected), 1);
    // Guards the comparison above: a picture whose colours were left alone must not pass.
    EXPECT_NE(shown, qRgb(0xC0, 0x80, 0x40)) << "the profile was applied";
}
