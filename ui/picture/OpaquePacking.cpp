#include "ui/picture/OpaquePacking.h"

bool IsOpaque(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return true;
    if (picture.format() != QImage::Format_ARGB32)
        return false;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(row[x]) != 0xFF)
                return false;
    }
    return true;
}

QImage PackedIfOpaque(QImage picture)
{
    if (picture.format() != QImage::Format_ARGB32 || !IsOpaque(picture))
        return picture;
    // Converted from a const image: Qt would convert an image it may change
    // in place, keeping the larger buffer.
    const QImage &argb = picture;
    return argb.convertToFormat(QImage::Format_RGB888);
}
