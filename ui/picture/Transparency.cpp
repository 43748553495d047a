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

bool CopyOpaquePart(QImage &canvas, QPoint at, const QImage &picture, QRgb transparentColor,
                    const QRect &part)
{
    if (canvas.format() != QImage::Format_RGB32 || picture.format() != QImage::Format_ARGB32 ||
        !picture.rect().contains(part) || !canvas.rect().contains(QRect(at, part.size())))
        return false;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = part.left(); x <= part.right(); ++x)
            if (row[x] != transparentColor && qAlpha(row[x]) != 0xFF)
                return false;
    }
    for (int y = 0; y < part.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(picture.constScanLine(part.top() + y));
        auto *to = reinterpret_cast<QRgb *>(canvas.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < part.width(); ++x)
            if (from[part.left() + x] != transparentColor)
                to[x] = from[part.left() + x];
    }
    return true;
}
