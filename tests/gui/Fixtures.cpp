/*
 * Builds BMP bytes in memory with the test writer, puts files on disk and runs the event loop for
 * tests that wait. ScratchDirectory and ErrorRecorder change state of the whole process, the
 * current directory and the application's error handler, in their constructors and undo it in
 * their destructors, so they must live as long as the test that relies on them.
 */
#include "Fixtures.h"

#include "bmp_writer.h"
#include "bmp_writer/argb32_file.h"
#include "ui/TApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

QByteArray ToByteArray(const bmptest::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

QByteArray Bmp24(const QImage &image)
{
    bmptest::BmpFile file;
    file.info.width = image.width();
    file.info.height = image.height();
    std::vector<std::uint64_t> samples;
    // Samples go in row by row from the top. The mask drops the alpha byte: 0xFF10E0E0 becomes
    // 0x10E0E0.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            samples.push_back(image.pixel(x, y) & 0xFFFFFF);
    file.pixels = bmptest::packImage(24, image.width(), samples);
    return ToByteArray(file.write());
}

QByteArray Argb32(const QImage &image)
{
    std::vector<std::uint32_t> argb;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            argb.push_back(image.pixel(x, y));
    return ToByteArray(bmpwriter::argb32File(image.width(), argb));
}

QByteArray BmpHolding(const QByteArray &stream, std::uint32_t compression)
{
    bmptest::BmpFile file;
    // With an embedded PNG or JPEG the bit depth is given by the stream, so the header holds 0,
    // and the image size must be the stream's length.
    file.info.bitCount = 0;
    file.info.compression = compression;
    file.info.imageSize = static_cast<std::uint32_t>(stream.size());
    file.pixels.assign(stream.begin(), stream.end());
    return ToByteArray(file.write());
}

QImage Solid(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A failed ASSERT returns from this function only; the calling test goes on with the failure
// recorded.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

ScratchDirectory::ScratchDirectory() : previous_(QDir::currentPath())
{
    QDir::setCurrent(dir_.path());
}

ScratchDirectory::~ScratchDirectory()
{
    // Runs before dir_ is destroyed, so the process has left the folder by the time QTemporaryDir
    // removes it.
    QDir::setCurrent(previous_);
}

ErrorRecorder::ErrorRecorder()
{
    Application->OnException = [this](const QString &message) { messages.append(message); };
}

ErrorRecorder::~ErrorRecorder()
{
    // The handler holds a pointer to this object and must not outlive it. It is cleared, not put
    // back, so recorders do not nest.
    Application->OnException = nullptr;
}

// The condition is tested before the deadline, so one that already holds returns true without any
// event being processed.
bool WaitFor(const std::function<bool()> &condition, int seconds)
{
    QDeadlineTimer deadline(seconds * 1000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}
