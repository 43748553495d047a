// A frame file refused: the precise reason on standard error, the file's
// headers looked at before the rest is read, and the picture budget.
#include "ComponentTesting.h"
#include "Fixtures.h"
#include "LoadErrorLine.h"
#include "bmp/bmp.h"
#include "bmp_writer.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/PictureBudget.h"
#include "ui/picture/TBitmap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decodes the same bytes directly, so the expected text follows the decoder's wording and need not
// be repeated here. It suits files refused by their content; files refused on opening need the
// system's reason instead.
QString DecoderReason(const QByteArray &file)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(file.constData());
    return QString::fromStdString(bmp::decode({data, static_cast<std::size_t>(file.size())}).error);
}

// A 1 x 1 JPEG whose frame header claims `width` x `height`.
QByteArray JpegClaiming(int width, int height)
{
    // A real picture is encoded first and only its size fields are overwritten, so the stream
    // stays well formed up to the frame header and the claimed size is the one thing out of order.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    Solid(1, 1, 0xFF808080).save(&buffer, "JPEG");
    // Baseline frame header: FF C0, length, precision, height, width (big-endian).
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    // Writes the high byte first, as JPEG does: 60000 is 0xEA60, stored as EA 60. Both sides must
    // fit in 16 bits, so 65535 is the largest claim possible.
    const auto put16 = [&](qsizetype at, int v) {
        jpeg[at] = char((v >> 8) & 0xFF);
        jpeg[at + 1] = char(v & 0xFF);
    };
    // Counted from the marker: two bytes of marker, two of length and one of precision put the
    // height at 5 and the width at 7.
    put16(frame + 5, height);
    put16(frame + 7, width);
    return jpeg;
}

// The width's first byte in a PNG: after the signature, the header chunk's
// length and its type.
constexpr qsizetype kPngWidthByte = 16;

QByteArray Encoded(const QImage &image, const char *format)
{
    // The array is declared before the buffer that writes into it, so it outlives the buffer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Bytes this process has read from files so far.
qint64 BytesRead()
{
    // The kernel's rchar counter adds up what read calls return, including the reading of this
    // very file. Callers therefore compare differences and leave a margin instead of expecting
    // exact numbers.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // The prefix "rchar: " is seven characters long, which is where the number starts.
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

// Extending the file by resizing makes everything after the start read as zeros without writing
// it. The function returns void because gtest's ASSERT macros leave with a plain return.
void MakeSparse(const QString &name, const QByteArray &start, qint64 size)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(start);
    ASSERT_TRUE(file.resize(size));
}

// The cast comes before the shift so that the constants and the sums made with them are 64-bit.
constexpr qint64 kGibibyte = qint64{1} << 30;
constexpr qint64 kMebibyte = qint64{1} << 20;

} // namespace

// The files fail at different stages: on opening, on the kind of file, in the decoder, and on the
// memory budget. Each must give one line with the absolute path and that stage's reason.
TEST(BitmapRefusal, TellsThePathAndThePreciseReasonOnStandardError)
{
    ScratchDirectory dir;
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder.bmp")));
    // A blocking open of a FIFO for reading waits for a writer, and none comes here. A loader that
    // did not check the kind of file would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo("fifo.bmp", 0600), 0);
    const QByteArray text = "Hello, world";
    WriteFile(QStringLiteral("text.bmp"), text);
    // Thirty bytes are the 14-byte file header and the first 16 bytes of the info header, so the
    // cut falls inside the headers and not in the pixels.
    const QByteArray truncated = Bmp24(Solid(4, 4, 0xFF000000)).left(30);
    WriteFile(QStringLiteral("truncated.bmp"), truncated);
    bmptest::BmpFile masks;
    masks.info.bitCount = 16;
    masks.info.compression = bmptest::kBitfields;
    masks.masksAfterHeader = {0xF800, 0xFC00, 0x001F}; // red and green overlap
    masks.pixels = bmptest::Bytes(4, 0);
    const QByteArray badMasks = ToByteArray(masks.write());
    WriteFile(QStringLiteral("masks.bmp"), badMasks);
    WriteFile(QStringLiteral("huge.bmp"), BmpHolding(JpegClaiming(60000, 60000), bmptest::kJpeg));
    WriteFile(QStringLiteral("line\nbreak.bmp"), text);

    const QString here = QDir::currentPath() + QLatin1Char('/');
    const struct
    {
        const char *name;
        QString reason;
    } cases[] = {
        {"missing.bmp", QString::fromLocal8Bit(std::strerror(ENOENT))},
        {"folder.bmp", QString::fromLocal8Bit(std::strerror(EISDIR))},
        {"fifo.bmp", QStringLiteral("Not a regular file")},
        {"text.bmp", DecoderReason(text)},
        {"truncated.bmp", DecoderReason(truncated)},
        {"masks.bmp", DecoderReason(badMasks)},
        {"huge.bmp", QStringLiteral("the frame set would exceed its memory budget of 1 GiB")},
    };
    for (const auto &c : cases) {
        // An empty reason would mean that the decoder accepted the bytes, and the comparison below
        // would then not describe a refusal.
        ASSERT_FALSE(c.reason.isEmpty()) << c.name;
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(ErrorLineOf(name), ExpectedLine(here + name, c.reason)) << c.name;
    }
    // The newline is byte 0x0A and must come out as the four characters \x0a, so that one failure
    // stays one line of output. The content equals text.bmp's, which fixes the reason.
    EXPECT_EQ(ErrorLineOf(QStringLiteral("line\nbreak.bmp")),
              ExpectedLine(here + QStringLiteral("line\\x0abreak.bmp"), DecoderReason(text)))
        << "a control character in the name breaks the line";
}

TEST(BitmapRefusal, TellsWhyAnEmbeddedStreamCannotBeDecodedInItsDecodersWords)
{
    ScratchDirectory dir;
    const QByteArray png = Encoded(Solid(8, 8, 0xFF336699), "PNG");
    QByteArray badCrc = png;
    // The width 8 is stored as 00 00 00 08, so its first byte changes from 0 to 0x78. The checksum
    // covers the chunk's type and data, and the reported reason must be the checksum, not the
    // enormous width.
    badCrc[kPngWidthByte] = 'x'; // the header chunk's checksum no longer matches
    const QByteArray jpeg = Encoded(Solid(8, 8, 0xFF336699), "JPEG");
    // A start marker, one stray zero byte and an end marker. The length is given because the text
    // would otherwise end at the zero byte. That stray byte is the one extraneous byte the
    // decoder's warning counts.
    QByteArray junkBeforeEnd = QByteArray("\xFF\xD8\x00\xFF\xD9", 5);
    const struct
    {
        const char *name;
        QByteArray stream;
        bmptest::Compression compression;
        QString reason;
    } cases[] = {
        {"crc", badCrc, bmptest::kPng, QStringLiteral("PNG stream: IHDR: CRC error")},
        {"cut-png", png.left(png.size() / 2), bmptest::kPng,
         QStringLiteral("PNG stream: the stream ends early")},
        {"jpeg-as-png", jpeg, bmptest::kPng, QStringLiteral("PNG stream: Not a PNG file")},
        {"no-image", QByteArray("\xFF\xD8\xFF\xD9", 4), bmptest::kJpeg,
         QStringLiteral("JPEG stream: JPEG datastream contains no image")},
        {"junk", junkBeforeEnd, bmptest::kJpeg,
         QStringLiteral("JPEG stream: JPEG datastream contains no image (Corrupt JPEG data: 1 "
                        "extraneous bytes before marker 0xd9)")},
        {"png-as-jpeg", png, bmptest::kJpeg,
         QStringLiteral("JPEG stream: Not a JPEG file: starts with 0x89 0x50")},
    };
    // Each stream sits in an otherwise regular frame file, so the refusal comes from the stream's
    // decoder and the reason names the kind of stream first.
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name) + QStringLiteral(".bmp");
        WriteFile(name, BmpHolding(c.stream, c.compression));
        // The decoders' own words, in the one line and nowhere else.
        EXPECT_EQ(ErrorLineOf(name), ExpectedLine(QDir::current().absoluteFilePath(name), c.reason))
            << c.name;
    }
}

TEST(BitmapRefusal, ReadsNoMoreThanTheHeadersOfAFileThatIsNotABitmap)
{
    ScratchDirectory dir;
    // With no start bytes the whole file reads as zeros, so it lacks the bitmap signature.
    MakeSparse(QStringLiteral("zeros.bmp"), {}, kGibibyte - 1);
    // Taken after the file is made and just before loading, so that the difference covers little
    // besides the load itself.
    const qint64 before = BytesRead();
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromFile(QStringLiteral("zeros.bmp")), EInvalidGraphic);
    EXPECT_LT(BytesRead() - before, kMebibyte);
}

TEST(BitmapRefusal, ReadsNoMoreThanThePictureTakes)
{
    ScratchDirectory dir;
    const QImage picture = Solid(3, 2, 0xFF204060);
    // The picture takes 78 bytes: 54 of headers and two rows of 9 bytes, each padded to 12. The
    // zeros after it, nearly 1 GiB, must stay unread although the file is a valid bitmap.
    MakeSparse(QStringLiteral("padded.bmp"), Bmp24(picture), kGibibyte - 1);
    const qint64 before = BytesRead();
    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("padded.bmp"));
    EXPECT_LT(BytesRead() - before, kMebibyte);
    ASSERT_EQ(bitmap.Image().size(), picture.size());
    EXPECT_EQ(bitmap.Image().pixel(2, 1), 0xFF204060u);
}

TEST(PictureBudget, ALoadedPictureTakesItsBytesUntilItsLastCopyGoes)
{
    ScratchDirectory dir;
    WriteFile(QStringLiteral("f.bmp"), Bmp24(Solid(30, 20, 0xFF000000)));
    // Opaque, kept at three bytes a pixel, each row padded to four bytes.
    const qint64 kept = 20 * 92;
    // Everything is measured against this value, not against the full budget, so pictures held
    // elsewhere do not disturb the test.
    const qint64 left = PictureBudget::Left();
    {
        // The outer scope keeps the copy alive after the loaded bitmap is gone. The 20 * 92 = 1840
        // bytes are charged once for both and come back only when the second one goes.
        TBitmap copy;
        {
            TBitmap bitmap;
            bitmap.LoadFromFile(QStringLiteral("f.bmp"));
            EXPECT_EQ(PictureBudget::Left(), left - kept);
            copy.Assign(bitmap);
        }
        EXPECT_EQ(PictureBudget::Left(), left - kept) << "the copy still holds it";
    }
    EXPECT_EQ(PictureBudget::Left(), left);
}

// A picture whose decoding takes exactly what is left of the budget loads,
// one that needs a byte more is refused: each of the checks (a picture's
// headers, an embedded stream's size, the decoded pixels) lets the exact fit
// through. With no room for a packed copy beside it, it is kept as decoded.
TEST(PictureBudget, APictureTakingExactlyWhatIsLeftLoadsAndOneByteMoreIsRefused)
{
    const QImage picture = Solid(30, 20, 0xFF336699);
    // The decoded form takes four bytes a pixel, 2400 in all, whatever the file holds.
    const qint64 needed = qint64{30} * 20 * 4;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    const struct
    {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"uncompressed", Bmp24(picture)},
        {"embedded PNG", BmpHolding(png, bmptest::kPng)},
    };
    ScratchDirectory dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(QStringLiteral("f.bmp"), c.file);
        {
            // Takes all of the budget but 2400 bytes and holds it until the end of the block. Each
            // block starts by asking what is left, so the reservation before it must have ended by
            // then.
            const auto others = PictureBudget::Reserve(PictureBudget::Left() - needed);
            ASSERT_TRUE(others);
            TBitmap bitmap;
            EXPECT_NO_THROW(bitmap.LoadFromFile(QStringLiteral("f.bmp")));
            EXPECT_EQ(bitmap.Image().size(), picture.size());
            // Packing would need another 1840 bytes while the decoded 2400 are still held, and
            // nothing is left. The picture keeps its four-byte format and uses the budget up.
            EXPECT_EQ(bitmap.Image().format(), QImage::Format_ARGB32);
            EXPECT_EQ(PictureBudget::Left(), 0);
        }
        {
            // Room for both: packed, three bytes a pixel in rows of 92.
            const auto others = PictureBudget::Reserve(PictureBudget::Left() - 2 * needed);
            // 4800 bytes are free here. Decoded and packed pixels together take 2400 + 1840 = 4240
            // of them, and once the decoded ones are dropped 4800 - 1840 = 2960 remain.
            ASSERT_TRUE(others);
            TBitmap bitmap;
            EXPECT_NO_THROW(bitmap.LoadFromFile(QStringLiteral("f.bmp")));
            EXPECT_EQ(bitmap.Image().format(), QImage::Format_RGB888);
            EXPECT_EQ(PictureBudget::Left(), 2 * needed - 20 * 92);
        }
        {
            // Leaves 2399 bytes, one too few for the decoded picture.
            const auto others = PictureBudget::Reserve(PictureBudget::Left() - needed + 1);
            ASSERT_TRUE(others);
            EXPECT_EQ(ErrorLineOf(QStringLiteral("f.bmp")),
                      ExpectedLine(QDir::currentPath() + QStringLiteral("/f.bmp"),
                                   PictureBudget::ExceededReason()));
            // The refused load must give back whatever it took on the way, so the same 2399 bytes
            // are still free.
            EXPECT_EQ(PictureBudget::Left(), needed - 1);
        }
    }
}

TEST(PictureBudget, AnEmbeddedStreamBeyondItIsRefusedBeforeItIsDecoded)
{
    ScratchDirectory dir;
    // 60000 x 60000 ARGB pixels are far beyond the budget.
    WriteFile(QStringLiteral("huge.bmp"), BmpHolding(JpegClaiming(60000, 60000), bmptest::kJpeg));
    // The claimed picture would take 60000 * 60000 * 4 = 14.4 billion bytes. The budget must read
    // the same after the refusal as before it.
    const qint64 left = PictureBudget::Left();
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromFile(QStringLiteral("huge.bmp")), EInvalidGraphic);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(PictureBudget::Left(), left);
}

TEST(BitmapTransparency, IsPreparedOnlyForThePartAskedFor)
{
    QImage image = Solid(100, 50, 0xFF00FF00);
    image.setPixel(0, 49, 0xFFFF0000); // the transparent colour
    image.setPixel(12, 6, 0xFFFF0000);
    TBitmap bitmap;
    TBitmapTesting::SetImage(bitmap, image, false);

    // The rectangle is in the coordinates of the requested size, and the result starts at its
    // corner: picture pixel (12, 6) is found at (12 - 10, 6 - 5) = (2, 1).
    const QImage part = bitmap.TransparentPart(image.size(), QRect(10, 5, 20, 10));
    ASSERT_EQ(part.size(), QSize(20, 10));
    EXPECT_EQ(qAlpha(part.pixel(2, 1)), 0);
    EXPECT_EQ(part.pixel(0, 0), 0xFF00FF00u);

    // Scaled to half the size: picture pixel (12, 6) lands on (6, 3).
    const QImage scaled = bitmap.TransparentPart(QSize(50, 25), QRect(0, 0, 10, 10));
    ASSERT_EQ(scaled.size(), QSize(10, 10));
    EXPECT_EQ(qAlpha(scaled.pixel(6, 3)), 0);
    // The left neighbour of the hole must stay opaque, so scaling neither widens the hole nor
    // mixes its colour into the pixels around it.
    EXPECT_EQ(scaled.pixel(5, 3), 0xFF00FF00u);
}
