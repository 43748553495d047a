#include "Fixtures.h"

#include "ui/TApplication.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

void Put16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
}

void Put32(QByteArray &bytes, qint64 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

} // namespace

QByteArray Bmp24(const QImage &image)
{
    const int stride = (image.width() * 3 + 3) & ~3;
    QByteArray bytes;
    bytes.append("BM");
    Put32(bytes, 54 + stride * image.height());
    Put32(bytes, 0);
    Put32(bytes, 54);
    Put32(bytes, 40);
    Put32(bytes, image.width());
    Put32(bytes, image.height());
    Put16(bytes, 1);
    Put16(bytes, 24);
    for (int i = 0; i < 6; ++i)
        Put32(bytes, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            row[3 * x] = char(qBlue(pixel));
            row[3 * x + 1] = char(qGreen(pixel));
            row[3 * x + 2] = char(qRed(pixel));
        }
        bytes.append(row);
    }
    return bytes;
}

QImage Solid(int width, int height, QRgb color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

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
    QDir::setCurrent(previous_);
}

ErrorRecorder::ErrorRecorder()
{
    Application->OnException = [this](const QString &message) { messages.append(message); };
}

ErrorRecorder::~ErrorRecorder()
{
    Application->OnException = nullptr;
}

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
