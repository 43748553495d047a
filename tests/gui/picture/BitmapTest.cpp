/*
 * Loads bitmap files from a scratch directory and checks the outcome as a caller sees it: the
 * exception's message, the decoded pixels, or an empty bitmap. The two helpers at the top turn a
 * failed load into a string and build the message expected for a file that cannot be opened. The
 * later tests skip files and put an image straight into a bitmap, to check which colour becomes
 * transparent and that copies share both the picture and the transparent part prepared from it.
 * Releasing that part through one copy affects the others, so the order of the requests and
 * releases matters there.
 */
#include "ComponentTesting.h"
#include "Fixtures.h"
#include "bmp/bmp.h"
#include "rle_writer.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/TBitmap.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Besides fetching the message, it checks that a failed load leaves the bitmap empty. Success
// gives a text that no expected message equals, so an unexpected load shows up as a plain
// mismatch.
QString LoadError(const QString &name)
{
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile(name);
    } catch (const Exception &e) {
        EXPECT_TRUE(bitmap.Empty());
        return e.Message();
    }
    return QStringLiteral("<loaded>");
}

QString OpenError(const QString &name, const char *reason)
{
    // Both values go into one arg call, which replaces the markers in a single pass. A percent
    // sign in the path is therefore not taken for a marker.
    return QStringLiteral("Cannot open file \"%1\". %2")
        .arg(QDir::current().absoluteFilePath(name), QString::fromUtf8(reason));
}

} // namespace

TEST(BitmapLoading, FailsWithTheFullPathAndTheSystemsReason)
{
    ScratchDirectory dir;
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("folder.bmp")));
    ASSERT_EQ(::mkfifo("fifo.bmp", 0600), 0);
    // The link leads to a device that supplies zeros without end, so the kind of file must be
    // checked on the link's target before the content is read to its end.
    ASSERT_EQ(::symlink("/dev/zero", "zero.bmp"), 0);
    // A link that points at itself never resolves, which the system reports as ELOOP.
    ASSERT_EQ(::symlink("loop.bmp", "loop.bmp"), 0);

    // The last row checks that the message shows a cleaned path: "./sub/.." disappears even though
    // no directory sub exists. The system's texts are copied into strings at once, as strerror may
    // reuse its buffer.
    const struct
    {
        const char *name;
        QString error;
    } cases[] = {
        {"missing.bmp", OpenError(QStringLiteral("missing.bmp"), std::strerror(ENOENT))},
        {"folder.bmp", OpenError(QStringLiteral("folder.bmp"), std::strerror(EISDIR))},
        {"fifo.bmp", OpenError(QStringLiteral("fifo.bmp"), "Not a regular file")},
        {"zero.bmp", OpenError(QStringLiteral("zero.bmp"), "Not a regular file")},
        {"loop.bmp", OpenError(QStringLiteral("loop.bmp"), std::strerror(ELOOP))},
        {"./sub/../missing.bmp", OpenError(QStringLiteral("missing.bmp"), std::strerror(ENOENT))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LoadError(QString::fromUtf8(c.name)), c.error) << c.name;
}

TEST(BitmapLoading, AnUnreadableFileFailsToOpen)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    ScratchDirectory dir;
    WriteFile(QStringLiteral("locked.bmp"), Bmp24(Solid(2, 2, 0xFF102030)));
    // Mode 0 takes the read permission from the owner as well.
    ASSERT_EQ(::chmod("locked.bmp", 0), 0);
    EXPECT_EQ(LoadError(QStringLiteral("locked.bmp")),
              OpenError(QStringLiteral("locked.bmp"), std::strerror(EACCES)));
}

TEST(BitmapLoading, AFileThatIsNotABitmapIsInvalid)
{
    ScratchDirectory dir;
    WriteFile(QStringLiteral("empty.bmp"), {});
    WriteFile(QStringLiteral("text.bmp"), "Hello, world");
    QByteArray truncated = Bmp24(Solid(4, 4, 0xFF000000)).left(30);
    WriteFile(QStringLiteral("truncated.bmp"), truncated);
    {
        // Larger than any bitmap may be: refused without being read.
        QFile huge(QStringLiteral("huge.bmp"));
        // One byte over the limit, made by resizing without writing any data. The inner block
        // closes the file before it is loaded.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(static_cast<qint64>(bmp::kMaxFileSize) + 1));
    }
    // Unlike files that cannot be opened, these all share one general message, whatever is wrong
    // with their content.
    for (const char *name : {"empty.bmp", "text.bmp", "truncated.bmp", "huge.bmp"})
        EXPECT_EQ(LoadError(QString::fromUtf8(name)), QStringLiteral("Bitmap image is not valid"))
            << name;
}

TEST(BitmapLoading, KeepsTheDecodedPixels)
{
    ScratchDirectory dir;
    // The two odd pixels sit in opposite corners, so a flipped or mirrored picture is noticed, and
    // 0x112233 differs in each channel, so swapped channels are too. Three pixels make 9 bytes, so
    // the rows also need padding.
    QImage image = Solid(3, 2, 0xFF0000FF);
    image.setPixel(0, 0, 0xFF112233);
    image.setPixel(2, 1, 0xFFFFFFFF);
    WriteFile(QStringLiteral("f.bmp"), Bmp24(image));
    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("f.bmp"));
    ASSERT_EQ(bitmap.Image().size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bitmap.Image().pixel(x, y), image.pixel(x, y)) << x << "," << y;
}

// Read in two steps, headers first: a declared image size too small for
// run-length data must not cut the picture short.
TEST(BitmapLoading, ShowsAllOfRunLengthDataWhoseDeclaredSizeIsTooSmall)
{
    ScratchDirectory dir;
    using bmptest::RleWriter;
    bmptest::BmpFile file;
    file.info = {.width = 4, .height = 2, .bitCount = 8, .compression = bmptest::kRle8};
    file.info.colorsUsed = 3;
    file.palette = {0x102030, 0x405060, 0x708090};
    // Rows are stored from the bottom up: the literal 0, 1, 2, 1 is the bottom row, and the run of
    // four pixels of colour 2 is the top one.
    file.pixels = RleWriter(RleWriter::Kind::Rle8)
                      .literal({0, 1, 2, 1})
                      .endOfLine()
                      .run(4, 2)
                      .endOfBitmap()
                      .bytes();
    // In the format's encoding this is 12 bytes: 6 for the literal, 2 for the end of the line, 2
    // for the run and 2 for the end of the bitmap.
    const auto dataSize = static_cast<std::uint32_t>(file.pixels.size());
    const QRgb top = 0xFF708090, bottom[] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFF405060};
    // The declared sizes are thus 1, 6, 10 and 12. Six ends right after the literal, so trusting
    // it would lose the top row; ten leaves out only the end mark; twelve is correct.
    for (const std::uint32_t declared : {1u, dataSize / 2, dataSize - 2, dataSize}) {
        // Only the number in the header changes, while the data written stays complete.
        file.info.imageSize = declared;
        WriteFile(QStringLiteral("f.bmp"), ToByteArray(file.write()));
        TBitmap bitmap;
        bitmap.LoadFromFile(QStringLiteral("f.bmp"));
        ASSERT_EQ(bitmap.Image().size(), QSize(4, 2)) << declared;
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(bitmap.Image().pixel(x, 0), top) << declared << ": " << x << ",0";
            EXPECT_EQ(bitmap.Image().pixel(x, 1), bottom[x]) << declared << ": " << x << ",1";
        }
    }
}

TEST(BitmapLoading, AnEmptyPictureLoadsAsAnEmptyBitmap)
{
    ScratchDirectory dir;
    // The width (at 18) or the height (at 22) of a 40-byte header set to 0.
    for (const int field : {18, 22}) {
        QByteArray file = Bmp24(Solid(2, 2, 0xFF102030));
        // Both fields are 32 bits wide, so all four bytes are cleared.
        for (int i = 0; i < 4; ++i)
            file[field + i] = 0;
        WriteFile(QStringLiteral("empty.bmp"), file);
        WriteFile(QStringLiteral("full.bmp"), Bmp24(Solid(2, 2, 0xFF102030)));
        TBitmap bitmap;
        // A full picture is loaded first, so the checks below prove that the empty one replaced
        // it. A new bitmap would be empty anyway.
        bitmap.LoadFromFile(QStringLiteral("full.bmp"));
        EXPECT_NO_THROW(bitmap.LoadFromFile(QStringLiteral("empty.bmp"))) << field;
        EXPECT_TRUE(bitmap.Empty()) << field;
        EXPECT_EQ(bitmap.Width(), 0) << field;
        EXPECT_EQ(bitmap.Height(), 0) << field;
    }
}

TEST(BitmapLoading, DecodesAnEmbeddedPng)
{
    ScratchDirectory dir;
    QImage image = Solid(5, 3, 0xFF336699);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // A 40-byte header with compression 5 and the stream as pixel data.
    QByteArray file = Bmp24(Solid(5, 3, 0)).left(54);
    // Writes the lowest byte first, as bitmap headers do: 5 becomes 05 00 00 00.
    const auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The total size at offset 2 has to match the new content: 54 bytes of headers and the stream.
    put32(2, 54 + png.size());
    // The bit count goes from 24 to 0, because the embedded stream states its own depth.
    file[28] = 0;
    put32(30, 5);
    // For an embedded stream the image size field gives the stream's length in bytes, so it cannot
    // be left at the value for plain rows.
    put32(34, png.size());
    file.append(png);
    WriteFile(QStringLiteral("png.bmp"), file);
    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("png.bmp"));
    ASSERT_EQ(bitmap.Image().size(), QSize(5, 3));
    EXPECT_EQ(bitmap.Image().pixel(4, 2), 0xFF336699u);
}

TEST(BitmapTransparency, LeavesOutTheBottomLeftColourEverywhere)
{
    QImage image = Solid(3, 3, 0xFF00FF00);
    image.setPixel(0, 2, 0xFFFF0000); // bottom-left: the transparent colour
    image.setPixel(1, 1, 0xFFFF0000); // a hole of the same colour inside
    // Red 0xFE against 0xFF: the comparison must be exact, with no tolerance for similar colours.
    image.setPixel(2, 0, 0xFFFE0000); // close is not the same
    TBitmap bitmap;
    TBitmapTesting::SetImage(bitmap, image, false);
    EXPECT_EQ(bitmap.TransparentColor(), 0xFFFF0000u);
    const QImage shown = bitmap.TransparentPart(image.size(), image.rect());
    EXPECT_EQ(qAlpha(shown.pixel(0, 2)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(1, 1)), 0);
    EXPECT_EQ(shown.pixel(2, 0), 0xFFFE0000u);
    EXPECT_EQ(shown.pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmap.Image().pixel(1, 1), 0xFFFF0000u) << "the picture itself stays unchanged";
}

TEST(BitmapTransparency, IsWhiteForAOneBitPicture)
{
    QImage image = Solid(2, 1, 0xFFFFFFFF);
    image.setPixel(0, 0, 0xFF000000); // bottom-left is black
    TBitmap bitmap;
    // The last argument marks the picture as one-bit. The image's own format does not show it, and
    // without the mark the black bottom-left pixel would decide the colour.
    TBitmapTesting::SetImage(bitmap, image, true);
    EXPECT_EQ(bitmap.TransparentColor(), 0xFFFFFFFFu);
    const QImage shown = bitmap.TransparentPart(image.size(), image.rect());
    EXPECT_EQ(shown.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(qAlpha(shown.pixel(1, 0)), 0);
}

TEST(BitmapCopies, SharePixels)
{
    TBitmap frame;
    TBitmapTesting::SetImage(frame, Solid(4, 4, 0xFF123456), false);
    TBitmap copy;
    copy.Assign(frame);
    // Equal addresses, not just equal pixels, show that assigning made no second copy of the
    // picture.
    EXPECT_EQ(copy.Image().constBits(), frame.Image().constBits());
    const QSize size(4, 4);
    const QRect part(0, 0, 4, 4);
    EXPECT_EQ(copy.TransparentPart(size, part).constBits(),
              frame.TransparentPart(size, part).constBits());
}

// Released, the prepared part is gone for every copy, and the next request
// prepares the same pixels again, at whatever size it asks for.
TEST(BitmapCopies, ReleasedPartIsPreparedAgainForEveryCopy)
{
    QImage image = Solid(4, 4, 0xFF123456);
    image.setPixel(0, 3, 0xFFFF00FF); // the transparent colour, bottom-left
    image.setPixel(2, 1, 0xFFFF00FF);
    TBitmap frame;
    TBitmapTesting::SetImage(frame, image, false);
    TBitmap copy;
    copy.Assign(frame);
    const QSize natural(4, 4);
    const QRect whole(0, 0, 4, 4);
    // Deep copies, so that the comparisons below have pixels of their own that do not depend on
    // the shared part being released or prepared anew.
    const QImage first = frame.TransparentPart(natural, whole).copy();
    const QImage doubled = frame.TransparentPart({8, 8}, {0, 0, 8, 8}).copy();

    copy.ReleaseTransparentPart();
    EXPECT_FALSE(TBitmapTesting::HasPreparedPart(frame)) << "released through a copy";
    EXPECT_FALSE(TBitmapTesting::HasPreparedPart(copy));
    EXPECT_EQ(frame.TransparentPart(natural, whole), first);
    EXPECT_TRUE(TBitmapTesting::HasPreparedPart(copy)) << "prepared again, for the copies too";

    frame.ReleaseTransparentPart();
    // This request follows a release and goes through the other bitmap at another size, so nothing
    // prepared earlier can answer it.
    EXPECT_EQ(copy.TransparentPart({8, 8}, {0, 0, 8, 8}), doubled) << "rescaled after a release";
    // At double size picture pixel (2, 1) covers x 4 to 5 and y 2 to 3, so (5, 3) is the last
    // corner of the hole.
    EXPECT_EQ(qAlpha(doubled.pixel(5, 3)), 0);

    TBitmap empty;
    // Releasing on an empty bitmap must do no harm, and asking it for a part gives a null image.
    empty.ReleaseTransparentPart();
    EXPECT_TRUE(empty.TransparentPart(natural, whole).isNull());
}
