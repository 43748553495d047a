// ui/picture: frame files read and decoded within their memory budget, and the
// transparent version of a picture.
//
// A picture decoded from a BMP file. Copies share their pixels.
//
// A bitmap holds one full picture. The transparent version that transparent
// images draw (every pixel of the transparent colour, the bottom-left pixel's
// or white for a 1-bit picture, cleared) is prepared only for the part of the
// picture that shows, at the size it shows at, the first time it is asked
// for, and kept with the picture for its copies too, until whoever drew it
// says it is kept elsewhere.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>

class PictureReservation;

class TBitmap
{
public:
    TBitmap() = default;

    // Replaces the picture with the one in the file, or raises EFOpenError or
    // EInvalidGraphic ("Bitmap image is not valid"), with the precise reason
    // on standard error, and leaves it as it was. An empty picture (width or
    // height 0) leaves the bitmap empty. The pictures of all bitmaps together
    // stay within the picture budget (PictureBudget.h).
    void LoadFromFile(const QString &fileName);
    // Takes the picture of `source`, sharing its pixels.
    void Assign(const TBitmap &source) { *this = source; }

    bool Empty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Monochrome() const { return monochrome_; }
    QRgb TransparentColor() const { return transparentColor_; }
    // The picture as decoded, in sRGB: RGB888 when every pixel is opaque,
    // ARGB32 otherwise.
    const QImage &Image() const { return image_; }
    // The part `part` of the picture scaled to `scaledSize`, with the
    // transparent colour left out and the rest premultiplied; null for an
    // empty bitmap. Kept until another part or size is asked for.
    QImage TransparentPart(QSize scaledSize, const QRect &part) const;
    // Forgets the prepared part, for every copy of the picture: for a caller
    // that has handed what it drew to a place that keeps it (the display
    // server). The next TransparentPart prepares it again.
    void ReleaseTransparentPart() const;

private:
    friend struct TBitmapTesting;

    struct Prepared
    {
        QSize scaledSize;
        QRect part;
        QImage image;
    };

    // Installs an already decoded picture, kept as RGB888 if it is that,
    // otherwise as ARGB32.
    void SetImage(QImage image, bool monochrome);

    QImage image_;
    QRgb transparentColor_ = 0;
    bool monochrome_ = false;
    // Shared by the copies of one picture.
    std::shared_ptr<Prepared> prepared_;
    std::shared_ptr<const PictureReservation> reservation_;
};
