// PNG and JPEG streams held by a frame file: every kind of each decoded to
// the pixels that Qt's own readers give for the same stream.
#include "Fixtures.h"
#include "bmp_writer.h"
#include "ui/picture/TBitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>

namespace {

constexpr int kWidth = 13, kHeight = 7; // odd sizes: rows end off any boundary

// Every pixel different, alpha included.
QImage Pattern(QImage::Format format)
{
    // Drawn with alpha first and then converted, so each format receives what it can hold of the
    // same picture. Alpha runs from 255 down to 255 - 12 * 9 - 6 = 141, so no pixel loses its
    // colour by being fully transparent.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, qRgba(x * 19, y * 36, (x * y * 7) & 0xFF, 255 - x * 9 - y));
    return image.convertToFormat(format);
}

// A palette with translucent entries: PNG's palette and transparency chunks.
QImage TranslucentPalette()
{
    QImage image(kWidth, kHeight, QImage::Format_Indexed8);
    QList<QRgb> palette;
    // The four entries get alpha 63, 127, 191 and 255, so the last one is opaque and the others
    // are translucent to different degrees.
    for (int i = 0; i < 4; ++i)
        palette.append(qRgba(60 * i, 255 - 60 * i, 90, 64 * i + 63));
    // The table must be in place before the pixels, since on an indexed image setPixel takes a
    // position in it and not a colour.
    image.setColorTable(palette);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image.setPixel(x, y, static_cast<uint>((x + y) % palette.size()));
    return image;
}

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A CMYK JPEG, which Qt cannot write: libjpeg marks it as Adobe's
// applications do, with the inks stored inverted.
QByteArray CmykJpeg()
{
    constexpr int kComponents = 4;
    jpeg_compress_struct info{};
    // The compressor keeps a pointer to this error handler, which therefore has to be set before
    // the compressor is created and must live as long as it does.
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Null and zero tell libjpeg to allocate the output itself. It stores the final address and
    // size here when compression finishes, and the caller has to free the memory.
    unsigned char *memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    // The size and colour space must be set before the defaults, which are chosen from the input
    // colour space.
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = kComponents;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t{kWidth} * kComponents);
    // Writing a line advances the counter, so the loop ends after seven rows. The last value of
    // the last row is 12 * 20 + 3 * 60 + 6 * 30 = 600, kept as 88 in a byte.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < kComponents; ++c)
                row[std::size_t(x * kComponents + c)] =
                    static_cast<JSAMPLE>((x * 20 + c * 60 + int(info.next_scanline) * 30) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The array copies the bytes, so the memory from libjpeg can be freed right after.
    QByteArray bytes(reinterpret_cast<const char *>(memory), static_cast<qsizetype>(size));
    std::free(memory);
    return bytes;
}

// Converts to one common format, so that palette, grey and 16-bit pictures can be compared by
// colour with what the bitmap shows.
QImage ReadByQt(const QByteArray &stream, const char *format)
{
    return QImage::fromData(stream, format).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The same stream is decoded twice, once from inside a frame file and once by Qt alone, and the
// results must match exactly, alpha included.
TEST(EmbeddedStream, DecodesEveryKindToThePixelsOfQtsReaders)
{
    ScratchDirectory dir;
    const struct
    {
        const char *name;
        QByteArray stream;
        const char *format;
    } cases[] = {
        {"rgb", Encoded(Pattern(QImage::Format_RGB32), "PNG"), "PNG"},
        {"rgba", Encoded(Pattern(QImage::Format_ARGB32), "PNG"), "PNG"},
        {"grey", Encoded(Pattern(QImage::Format_Grayscale8), "PNG"), "PNG"},
        {"grey16", Encoded(Pattern(QImage::Format_Grayscale16), "PNG"), "PNG"},
        {"rgba16", Encoded(Pattern(QImage::Format_RGBA64), "PNG"), "PNG"},
        {"palette", Encoded(TranslucentPalette(), "PNG"), "PNG"},
        {"mono", Encoded(Pattern(QImage::Format_Mono), "PNG"), "PNG"},
        {"jpeg", Encoded(Pattern(QImage::Format_RGB32), "JPEG"), "JPEG"},
        {"jpeg-grey", Encoded(Pattern(QImage::Format_Grayscale8), "JPEG"), "JPEG"},
        {"jpeg-cmyk", CmykJpeg(), "JPEG"},
    };
    for (const auto &c : cases) {
        const QByteArray &stream = c.stream;
        // The format's name also selects the compression value in the header, which tells the
        // loader which decoder to use.
        const bool png = QByteArray(c.format) == "PNG";
        const QString name = QString::fromUtf8(c.name) + QStringLiteral(".bmp");
        WriteFile(name, BmpHolding(stream, png ? bmptest::kPng : bmptest::kJpeg));
        TBitmap bitmap;
        bitmap.LoadFromFile(name);
        const QImage expected = ReadByQt(stream, c.format);
        // Stops here if the sizes differ, as the loops below would otherwise read pixels outside
        // the loaded picture.
        ASSERT_EQ(bitmap.Image().size(), expected.size()) << c.name;
        // The first wrong pixel ends the test with its position, instead of up to 91 reports for
        // one picture.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                ASSERT_EQ(bitmap.Image().pixel(x, y), expected.pixel(x, y))
                    << c.name << " at " << x << ", " << y;
    }
}
