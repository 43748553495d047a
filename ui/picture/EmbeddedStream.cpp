#include "ui/picture/EmbeddedStream.h"

#include "ui/picture/PictureBudget.h"
#include "ui/platform/StderrCapture.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

namespace {

constexpr qint64 kBytesPerPixel = 4; // ARGB32
constexpr qint64 kMebibyte = qint64{1} << 20;

} // namespace

QImage DecodeEmbeddedStream(const bmp::Image &decoded, QString *reason)
{
    const char *format = decoded.embedded == bmp::Embedded::Png ? "PNG" : "JPEG";
    QByteArray stream =
        QByteArray::fromRawData(reinterpret_cast<const char *>(decoded.embeddedStream.data()),
                                static_cast<qsizetype>(decoded.embeddedStream.size()));
    QBuffer buffer(&stream);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);

    const qint64 left = PictureBudget::Left();
    // libpng prints its errors to standard error itself, past Qt's message
    // handler, which has its warnings and libjpeg's messages and writes them
    // there too: all become part of the reason instead of lines of their own.
    StderrCapture capture;
    const QSize size = reader.size();
    if (size.isValid() && qint64{size.width()} * size.height() * kBytesPerPixel > left) {
        *reason = PictureBudget::ExceededReason();
        return {};
    }
    // The reader's own limit, in whole mebibytes, covers what it allocates.
    const int previousLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(static_cast<int>(std::max<qint64>(1, left / kMebibyte)));
    QImage image = reader.read();
    QImageReader::setAllocationLimit(previousLimit);
    if (image.isNull()) {
        const QString warnings =
            capture.Text().trimmed().replace(QLatin1Char('\n'), QStringLiteral("; "));
        *reason = QStringLiteral("%1 stream: %2").arg(QLatin1String(format), reader.errorString());
        if (!warnings.isEmpty())
            *reason += QStringLiteral(" (%1)").arg(warnings);
        return {};
    }
    return std::move(image).convertToFormat(QImage::Format_ARGB32);
}
