// Helpers shared by the in-process tests: BMP files written from QImages,
// a scratch directory made current for the test, and an error recorder.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <vector>

// A 24-bit bottom-up BMP with a 40-byte header holding `image`'s colours,
// made by the decoder tests' writer.
QByteArray Bmp24(const QImage &image);
// A 32-bit BMP with straight alpha holding `image`'s pixels (ARGB32).
QByteArray Argb32(const QImage &image);
// A BMP whose pixel data is `stream`, a PNG or JPEG stream as `compression`
// (4 or 5) says.
QByteArray BmpHolding(const QByteArray &stream, std::uint32_t compression);
QByteArray ToByteArray(const std::vector<std::uint8_t> &bytes);
// A `width` x `height` image of `color`.
QImage Solid(int width, int height, QRgb color);
void WriteFile(const QString &path, const QByteArray &bytes);

// A fresh directory, current while the object lives.
class ScratchDirectory
{
public:
    ScratchDirectory();
    ~ScratchDirectory();
    QString Path(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

// Records the errors the application reports instead of showing a box.
class ErrorRecorder
{
public:
    ErrorRecorder();
    ~ErrorRecorder();
    QStringList messages;
};

// Processes events until `condition` holds or `seconds` pass.
bool WaitFor(const std::function<bool()> &condition, int seconds = 10);
