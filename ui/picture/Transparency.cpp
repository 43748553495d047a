#include "ui/picture/Transparency.h"

QImage TransparentPart(const QImage &picture, QRgb transparentColor, QSize scaledSize,
                       const QRect &part)
{
    const QImage source =
        scaledSize == picture.size()
            ? picture.copy(part)
            : picture.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::FastTransformation).copy(part);
    QImage prepared = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < source.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(prepared.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if (from[x] == transparentColor)
                to[x] = 0;
        }
    }
    return prepared;
}
