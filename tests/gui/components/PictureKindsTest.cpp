// Each kind of frame file is kept in the format that loses nothing of it
// (an opaque picture at three bytes a pixel, one with alpha at four), and
// the image draws it, through Qt and for the server alike, with exactly the
// pixels of the decoded picture at four bytes a pixel.
#include "ComponentTesting.h"
#include "Fixtures.h"
#include "bmp_writer.h"
#include "ui/components/TImage.h"
#include "ui/core/DecodedImage.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kWidth = 21;
constexpr int kHeight = 13;
constexpr QRgb kBackground = 0xFF405060;

// A colour for every pixel, the bottom-left one (the transparent colour)
// repeated in a block, so that leaving it out shows.
std::uint32_t Colour(int x, int y)
{
    if (y == kHeight - 1 && x == 0)
        return 0xFF00FF;
    if (x >= 5 && x < 9 && y >= 4 && y < 7)
        return 0xFF00FF;
    return static_cast<std::uint32_t>((11 * x) << 16 | (19 * y) << 8 | ((x * y) & 0xFF));
}

QByteArray TrueColour()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, 0xFF000000 | Colour(x, y));
    return Bmp24(image);
}

// Straight alpha: fully clear, translucent and opaque pixels, or opaque only.
QByteArray WithAlpha(bool translucent)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int alpha = !translucent ? 0xFF : x % 3 == 0 ? 0 : x % 3 == 1 ? 0x80 : 0xFF;
            image.setPixel(x, y, static_cast<QRgb>(alpha) << 24 | Colour(x, y));
        }
    return Argb32(image);
}

// A palette picture of `bitCount` bits; with one bit, black and white.
QByteArray Indexed(int bitCount)
{
    bmptest::BmpFile file;
    file.info.width = kWidth;
    file.info.height = kHeight;
    file.info.bitCount = static_cast<std::uint16_t>(bitCount);
    const int colours = 1 << bitCount;
    for (int i = 0; i < colours; ++i)
        file.palette.push_back(bitCount == 1 ? (i == 0 ? 0x000000u : 0xFFFFFFu)
                                             : static_cast<std::uint32_t>(i * 0x010307));
    file.info.colorsUsed = static_cast<std::uint32_t>(colours);
    std::vector<std::uint64_t> samples;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            samples.push_back(y == kHeight - 1 && x == 0 ? 1 : (x * 7 + y * 3) % colours);
    file.pixels = bmptest::packImage(bitCount, kWidth, samples);
    return ToByteArray(file.write());
}

struct Kind
{
    const char *name;
    QByteArray file;
    QImage::Format kept;
};

std::vector<Kind> Kinds()
{
    return {
        {"24-bit", TrueColour(), QImage::Format_RGB888},
        {"32-bit with alpha", WithAlpha(true), QImage::Format_ARGB32},
        {"32-bit, every pixel opaque", WithAlpha(false), QImage::Format_RGB888},
        {"8-bit palette", Indexed(8), QImage::Format_RGB888},
        {"1-bit", Indexed(1), QImage::Format_RGB888},
    };
}

// The picture as the decoder gives it, ARGB32, installed as it is.
TBitmap Reference(const QByteArray &file)
{
    bmp::Result decoded = bmp::decode(
        {reinterpret_cast<const std::uint8_t *>(file.constData()), std::size_t(file.size())});
    EXPECT_TRUE(decoded.ok) << decoded.error;
    TBitmap bitmap;
    TBitmapTesting::SetImage(bitmap, WrapDecodedPixels(decoded.image), decoded.image.monochrome);
    return bitmap;
}

TBitmap Loaded(const QByteArray &file)
{
    const ScratchDirectory dir;
    WriteFile(QStringLiteral("f.bmp"), file);
    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("f.bmp"));
    return bitmap;
}

// One image on its parent, showing `frame`.
struct Shown
{
    Shown(TBitmap &frame, bool transparent, bool stretch) : image(&parent)
    {
        parent.setGeometry(0, 0, 50, 40);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, kBackground);
        parent.setPalette(palette);
        image.setGeometry(3, 2, 44, 30);
        image.SetTransparent(transparent);
        image.SetStretch(stretch);
        image.Picture()->SetBitmap(&frame);
    }
    QWidget parent;
    TImage image;
};

QImage PaintedThroughQt(TBitmap &frame, bool transparent, bool stretch, qreal ratio)
{
    Shown shown(frame, transparent, stretch);
    QImage canvas(shown.image.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(kBackground);
    QPainter painter(&canvas);
    TImageTesting::Draw(shown.image, painter);
    return canvas;
}

// The band of rows from `top` that the server-side path uploads.
QImage Composed(TBitmap &frame, int top, int rows)
{
    Shown shown(frame, true, false);
    QImage band(shown.image.width(), rows, QImage::Format_RGB32);
    TImageTesting::ComposeRows(shown.image, band, top);
    return band;
}

} // namespace

TEST(PictureKinds, AreKeptInTheFormatThatLosesNothing)
{
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        const TBitmap loaded = Loaded(kind.file);
        const TBitmap reference = Reference(kind.file);
        ASSERT_EQ(loaded.Image().format(), kind.kept);
        EXPECT_EQ(loaded.Image().convertToFormat(QImage::Format_ARGB32), reference.Image());
        EXPECT_EQ(loaded.TransparentColor(), reference.TransparentColor());
        EXPECT_EQ(loaded.Monochrome(), reference.Monochrome());
    }
}

TEST(PictureKinds, AreDrawnThroughQtWithThePixelsOfTheFullPicture)
{
    for (const Kind &kind : Kinds()) {
        TBitmap loaded = Loaded(kind.file);
        TBitmap reference = Reference(kind.file);
        for (const bool transparent : {false, true})
            for (const bool stretch : {false, true})
                for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
                    SCOPED_TRACE(testing::Message()
                                 << kind.name << (transparent ? ", transparent" : "")
                                 << (stretch ? ", stretched" : "") << ", scale " << ratio);
                    EXPECT_EQ(PaintedThroughQt(loaded, transparent, stretch, ratio),
                              PaintedThroughQt(reference, transparent, stretch, ratio));
                }
    }
}

// An opaque picture goes onto the band by the straight copy, without a
// transparent version made for it; any picture shows what its transparent
// version painted there shows.
TEST(PictureKinds, AreComposedForTheServerWithThePixelsOfTheFullPicture)
{
    for (const Kind &kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        TBitmap loaded = Loaded(kind.file);
        TBitmap reference = Reference(kind.file);
        const bool opaque = kind.kept == QImage::Format_RGB888;
        for (const auto &[top, rows] : {std::pair{0, 30}, std::pair{5, 4}, std::pair{12, 18}}) {
            SCOPED_TRACE(testing::Message() << "rows " << top << " to " << top + rows);
            const QImage band = Composed(loaded, top, rows);
            EXPECT_EQ(TBitmapTesting::HasPreparedPart(loaded), !opaque)
                << (opaque ? "an opaque picture was not copied straight onto the band"
                           : "a picture with alpha was copied as opaque");
            loaded.ReleaseTransparentPart();
            EXPECT_EQ(band, Composed(reference, top, rows));
            reference.ReleaseTransparentPart();
            // What painting the transparent version over the background shows.
            const QImage painted =
                PaintedThroughQt(reference, true, false, 1.0).convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(band, painted.copy(0, top, band.width(), rows));
            reference.ReleaseTransparentPart();
        }
    }
}
