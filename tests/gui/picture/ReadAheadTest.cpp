// Pictures read ahead while Qt starts: a bitmap takes one only from the very
// file that was read, and loads anything else itself, errors included.
#include "Fixtures.h"
#include "bmp_writer.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/PictureReadAhead.h"
#include "ui/picture/TBitmap.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

FileIdentity IdentityOfFile(const QString &path)
{
    struct stat status
    {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    return IdentityOf(status);
}

QString LoadError(const QString &name)
{
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile(name);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("<loaded>");
}

// Each test names its own files: what was read ahead stays for the process.
TEST(PictureReadAhead, GivesAPictureOnceForTheFileItWasReadFrom)
{
    const ScratchDirectory scratch;
    WriteFile(scratch.Path(QStringLiteral("once.bmp")), Bmp24(Solid(3, 2, qRgb(10, 20, 30))));
    PictureReadAhead::Expect({QStringLiteral("once.bmp")});
    PictureReadAhead::ReadAll();

    const FileIdentity identity = IdentityOfFile(QStringLiteral("once.bmp"));
    std::optional<PictureReadAhead::Picture> picture =
        PictureReadAhead::Take(QStringLiteral("once.bmp"), identity);
    ASSERT_TRUE(picture && picture->decoded.ok);
    EXPECT_EQ(picture->decoded.image.width, 3u);
    EXPECT_EQ(picture->decoded.image.height, 2u);
    EXPECT_EQ(picture->image.size(), QSize(3, 2));
    EXPECT_EQ(picture->image.pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_FALSE(PictureReadAhead::Take(QStringLiteral("once.bmp"), identity)) << "given twice";
    EXPECT_FALSE(PictureReadAhead::Take(QStringLiteral("never.bmp"), identity)) << "not expected";
}

// The reading thread leaves the picture as the bitmap keeps it: opaque at
// three bytes a pixel, with alpha at four; one whose colours are still to be
// converted, as the decoder gave it.
TEST(PictureReadAhead, KeepsEachPictureAsTheBitmapWill)
{
    const ScratchDirectory scratch;
    QImage translucent = Solid(3, 2, qRgb(10, 20, 30));
    translucent.setPixel(1, 1, qRgba(10, 20, 30, 0x80));
    bmptest::BmpFile calibrated;
    calibrated.info = {.size = 108, .width = 2, .height = 1, .bitCount = 24};
    calibrated.pixels = bmptest::packImage(24, 2, {0x0a141e, 0x0a141e});
    const struct
    {
        const char *name;
        QByteArray file;
        QImage::Format kept; // Format_Invalid: no image made
    } cases[] = {
        {"opaque.bmp", Bmp24(Solid(3, 2, qRgb(10, 20, 30))), QImage::Format_RGB888},
        {"alpha.bmp", Argb32(translucent), QImage::Format_ARGB32},
        {"calibrated.bmp", ToByteArray(calibrated.write()), QImage::Format_Invalid},
    };
    QStringList names;
    for (const auto &c : cases) {
        WriteFile(scratch.Path(QString::fromLatin1(c.name)), c.file);
        names << QString::fromLatin1(c.name);
    }
    PictureReadAhead::Expect(names);
    PictureReadAhead::ReadAll();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        std::optional<PictureReadAhead::Picture> picture =
            PictureReadAhead::Take(name, IdentityOfFile(name));
        ASSERT_TRUE(picture && picture->decoded.ok);
        EXPECT_EQ(picture->image.format(), c.kept);
        EXPECT_EQ(picture->decoded.image.pixels == nullptr, !picture->image.isNull())
            << "the pixels are held twice, or by nobody";
        if (!picture->image.isNull()) {
            EXPECT_EQ(picture->image.pixel(0, 0), qRgb(10, 20, 30));
        }
    }
}

// A file written after it was read ahead is read again, whatever changed.
TEST(PictureReadAhead, LeavesAChangedFileToTheBitmap)
{
    const ScratchDirectory scratch;
    const QString names[] = {QStringLiteral("grown.bmp"), QStringLiteral("replaced.bmp"),
                             QStringLiteral("removed.bmp")};
    for (const QString &name : names)
        WriteFile(scratch.Path(name), Bmp24(Solid(2, 2, qRgb(1, 2, 3))));
    PictureReadAhead::Expect({names[0], names[1], names[2]});
    PictureReadAhead::ReadAll();

    WriteFile(scratch.Path(names[0]), Bmp24(Solid(4, 4, qRgb(200, 100, 50))));
    const QString beside = scratch.Path(QStringLiteral("beside.bmp"));
    WriteFile(beside, Bmp24(Solid(2, 2, qRgb(200, 100, 50))));
    ASSERT_EQ(::rename(QFile::encodeName(beside).constData(),
                       QFile::encodeName(scratch.Path(names[1])).constData()),
              0);
    ASSERT_TRUE(QFile::remove(scratch.Path(names[2])));

    for (const QString &name : {names[0], names[1]}) {
        TBitmap bitmap;
        bitmap.LoadFromFile(name);
        EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(200, 100, 50)) << name.toStdString();
    }
    EXPECT_EQ(LoadError(names[2]),
              QStringLiteral("Cannot open file \"%1\". No such file or directory")
                  .arg(QFileInfo(names[2]).absoluteFilePath()));
}

// What the read-ahead refuses, the bitmap refuses with its own error.
TEST(PictureReadAhead, LeavesAFaultyFileToTheBitmap)
{
    const ScratchDirectory scratch;
    QByteArray cut = Bmp24(Solid(8, 8, qRgb(9, 9, 9)));
    cut.truncate(40);
    WriteFile(scratch.Path(QStringLiteral("cut.bmp")), cut);
    WriteFile(scratch.Path(QStringLiteral("text.bmp")), QByteArrayLiteral("not a picture"));
    PictureReadAhead::Expect({QStringLiteral("cut.bmp"), QStringLiteral("text.bmp")});
    PictureReadAhead::ReadAll();

    for (const char *name : {"cut.bmp", "text.bmp"})
        EXPECT_EQ(LoadError(QString::fromLatin1(name)), QStringLiteral("Bitmap image is not valid"))
            << name;
}

// Asked for before the reading reaches it, a file is the bitmap's to read,
// and the reading leaves it out: nobody waits for the other.
TEST(PictureReadAhead, LeavesAFileNotReadYetToTheBitmap)
{
    const ScratchDirectory scratch;
    WriteFile(scratch.Path(QStringLiteral("early.bmp")), Bmp24(Solid(2, 3, qRgb(7, 8, 9))));
    PictureReadAhead::Expect({QStringLiteral("early.bmp")});
    const FileIdentity identity = IdentityOfFile(QStringLiteral("early.bmp"));
    EXPECT_FALSE(PictureReadAhead::Take(QStringLiteral("early.bmp"), identity));
    PictureReadAhead::ReadAll();
    EXPECT_FALSE(PictureReadAhead::Take(QStringLiteral("early.bmp"), identity));

    TBitmap bitmap;
    bitmap.LoadFromFile(QStringLiteral("early.bmp"));
    EXPECT_EQ(bitmap.Image().size(), QSize(2, 3));
}

} // namespace
