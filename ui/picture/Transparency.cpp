/*
 * Gives two ways to show a picture without its transparent colour. One builds a premultiplied copy
 * of the part that shows, with matching pixels zeroed, ready to blend. The other writes the
 * remaining pixels straight onto the canvas, after checking formats and bounds and picking a loop
 * by pixel format.
 */
#include "ui/picture/Transparency.h"

namespace {

constexpr int kPackedBytesPerPixel = 3; // RGB888: red, green, blue

} // namespace

QImage TransparentPart(const QImage &picture, QRgb transparentColor, QSize scaledSize,
                       const QRect &part)
{
    // `part` is in scaled coordinates, so scaling comes before the cut. Fast scaling only repeats
    // or drops pixels; smoothing would mix the transparent colour into its neighbours, and the
    // exact match below would miss them.
    const QImage source =
        scaledSize == picture.size()
            ? picture.copy(part)
            : picture.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::FastTransformation).copy(part);
    QImage prepared = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // An opaque pixel is its own premultiplied value: an opaque picture is
    // compared in its prepared version, which holds every pixel as a QRgb.
    const QImage &compared = source.hasAlphaChannel() ? source : prepared;
    // Premultiplying changes translucent colours: 0x80FF0000 becomes 0x80800000, which would no
    // longer equal the same transparent colour.
    for (int y = 0; y < source.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(compared.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(prepared.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            if (from[x] == transparentColor)
                to[x] = 0;
        }
    }
    return prepared;
}

namespace {

bool CopyArgbPart(QImage &canvas, QPoint at, const QImage &picture, QRgb transparentColor,
                  const QRect &part)
{
    // The whole part is checked before the first write, so a translucent pixel in the last row
    // still leaves the canvas untouched.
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

void CopyPackedPart(QImage &canvas, QPoint at, const QImage &picture, QRgb transparentColor,
                    const QRect &part)
{
    for (int y = 0; y < part.height(); ++y) {
        const uchar *from =
            picture.constScanLine(part.top() + y) + part.left() * kPackedBytesPerPixel;
        auto *to = reinterpret_cast<QRgb *>(canvas.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < part.width(); ++x, from += kPackedBytesPerPixel) {
            // qRgb sets alpha to 0xFF, so only an opaque transparent colour can match, as
            // 0xFFFFFFFF does for bytes 255, 255, 255.
            const QRgb pixel = qRgb(from[0], from[1], from[2]);
            if (pixel != transparentColor)
                to[x] = pixel;
        }
    }
}

} // namespace

bool CopyOpaquePart(QImage &canvas, QPoint at, const QImage &picture, QRgb transparentColor,
                    const QRect &part)
{
    // The copying loops index raw rows unchecked, so both rectangles must fit before they run.
    if (canvas.format() != QImage::Format_RGB32 || !picture.rect().contains(part) ||
        !canvas.rect().contains(QRect(at, part.size())))
        return false;
    switch (picture.format()) {
    case QImage::Format_ARGB32:
        return CopyArgbPart(canvas, at, picture, transparentColor, part);
    case QImage::Format_RGB888:
        CopyPackedPart(canvas, at, picture, transparentColor, part);
        return true;
    default:
        return false;
    }
}
