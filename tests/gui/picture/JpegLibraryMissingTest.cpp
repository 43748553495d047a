// The program without a usable libjpeg: every picture that embeds a JPEG
// stream is refused with the reason, in the one line that tells why a JPEG
// cannot be decoded, and every other picture loads as before. Built twice:
// with libjpeg absent, and with a library that lacks one of its functions
// (JPEG_STAND_IN names it).
#include "Fixtures.h"
#include "LoadErrorLine.h"
#include "bmp_writer.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/TBitmap.h"

#include <QBuffer>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

constexpr char kSoname[] = "libjpeg.so.62";

#ifdef JPEG_STAND_IN
constexpr char kStandIn[] = JPEG_STAND_IN;
#define JPEG_SUITE JpegLibraryIncomplete
const QString kReason = QStringLiteral("JPEG stream: libjpeg.so.62 lacks jpeg_destroy_decompress");
#else
// A path in the build tree that nothing makes.
constexpr char kStandIn[] = JPEG_ABSENT;
#define JPEG_SUITE JpegLibraryAbsent
const QString kReason =
    QStringLiteral("JPEG stream: libjpeg.so.62 cannot be loaded (%1: cannot open shared "
                   "object file: No such file or directory)")
        .arg(QString::fromLocal8Bit(kStandIn));
#endif

QString ExpectedLine(const QString &name)
{
    return ::ExpectedLine(QDir::current().absoluteFilePath(name), kReason);
}

QByteArray Png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The loader's dlopen reaches this one first, which hands it the stand-in
// for libjpeg and passes every other call on.
extern "C" void *dlopen(const char *file, int mode) noexcept
{
    using Open = void *(*)(const char *, int);
    static const auto next = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    if (file != nullptr && std::strcmp(file, kSoname) == 0)
        file = kStandIn;
    return next(file, mode);
}

TEST(JPEG_SUITE, EveryEmbeddedJpegIsRefusedWithTheReasonAndOtherPicturesLoad)
{
    ScratchDirectory dir;
    // A stream libjpeg would refuse for want of an image, in its own words.
    WriteFile(QStringLiteral("a.bmp"),
              BmpHolding(QByteArray("\xFF\xD8\xFF\xD9", 4), bmptest::kJpeg));
    WriteFile(QStringLiteral("b.bmp"),
              BmpHolding(QByteArray("\xFF\xD8\xFF\xD9", 4), bmptest::kJpeg));
    EXPECT_EQ(ErrorLineOf(QStringLiteral("a.bmp")), ExpectedLine(QStringLiteral("a.bmp")));
    EXPECT_EQ(ErrorLineOf(QStringLiteral("b.bmp")), ExpectedLine(QStringLiteral("b.bmp")))
        << "the second picture is told the same";

    WriteFile(QStringLiteral("plain.bmp"), Bmp24(Solid(3, 2, 0xFF204060)));
    WriteFile(QStringLiteral("png.bmp"), BmpHolding(Png(Solid(3, 2, 0xFF336699)), bmptest::kPng));
    TBitmap plain;
    plain.LoadFromFile(QStringLiteral("plain.bmp"));
    ASSERT_EQ(plain.Image().size(), QSize(3, 2));
    EXPECT_EQ(plain.Image().pixel(2, 1), 0xFF204060u);
    TBitmap png;
    png.LoadFromFile(QStringLiteral("png.bmp"));
    ASSERT_EQ(png.Image().size(), QSize(3, 2));
    EXPECT_EQ(png.Image().pixel(2, 1), 0xFF336699u);
}
