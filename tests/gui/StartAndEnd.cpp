// The application brought up and torn down as the program does it, from the
// process's very start: the font configuration's warm-up, the pictures read
// ahead and the start-up deadline run beside Qt's start, and everything ends
// with the process's end. A program of its own, as the application reads the
// process's command line, which must hold no test options, and must start Qt
// itself. It exits with the application's status, 0, or 1 when a picture read
// ahead is not the file's; under the sanitizers, a race, a leak or a fault on
// the way fails it.
#include "bmp_writer/rgb24_file.h"
#include "ui/TApplication.h"
#include "ui/picture/TBitmap.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kPictures = 8;
constexpr int kSide = 16;

QRgb ColourOf(int k)
{
    return qRgb(k * 20, 255 - k * 20, 7 * k);
}

bool Write(const QString &path, int k)
{
    const bmpwriter::Bytes bytes = bmpwriter::rgb24File(
        kSide, std::vector<std::uint32_t>(kSide * kSide, ColourOf(k) & 0xFFFFFFu));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

} // namespace

int main()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QTemporaryDir scratch;
    QStringList pictures;
    for (int k = 0; k < kPictures; ++k) {
        pictures.append(scratch.filePath(QStringLiteral("picture%1.bmp").arg(k)));
        if (!Write(pictures.last(), k))
            return 1;
    }
    Application->ReadPicturesAhead(pictures);
    Application->Initialize();
    // Loaded while the reading may still go on, as the main form does.
    for (int k = 0; k < kPictures; ++k) {
        TBitmap bitmap;
        bitmap.LoadFromFile(pictures[k]);
        if (bitmap.Image().pixel(kSide / 2, kSide / 2) != ColourOf(k)) {
            std::fprintf(stderr, "picture %d is not its file's\n", k);
            return 1;
        }
    }
    QTimer::singleShot(0, qApp, [] { Application->Terminate(); });
    return Application->Run();
}
