// A picture decoded from a BMP file. Copies share their pixels.
//
// The transparent version used by transparent images is prepared when the
// picture is loaded: every pixel of the transparent colour (the bottom-left
// pixel's, or white for a 1-bit picture) is cleared, the rest premultiplied,
// so drawing it is a plain blend.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

class TBitmap
{
public:
    TBitmap() = default;

    // Replaces the picture with the one in the file, or raises EFOpenError or
    // EInvalidGraphic ("Bitmap image is not valid") and leaves it as it was. An
    // empty picture (width or height 0) leaves the bitmap empty.
    void LoadFromFile(const QString &fileName);
    // Takes the picture of `source`, sharing its pixels.
    void Assign(const TBitmap &source) { *this = source; }

    bool Empty() const { return image_.isNull(); }
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Monochrome() const { return monochrome_; }
    QRgb TransparentColor() const { return transparentColor_; }
    // The picture as decoded, ARGB in sRGB.
    const QImage &Image() const { return image_; }
    // The picture with its transparent colour left out.
    const QImage &TransparentImage() const { return transparentImage_; }

private:
    friend struct TBitmapTesting;

    // Installs an already decoded picture and prepares its transparent version.
    void SetImage(QImage image, bool monochrome);

    QImage image_;
    QImage transparentImage_;
    QRgb transparentColor_ = 0;
    bool monochrome_ = false;
};

// Decodes BMP bytes into an sRGB image, a null one for an empty picture
// (width or height 0); nothing when they are not a valid bitmap. `monochrome`
// tells whether the source had 1 bit per pixel.
std::optional<QImage> DecodeBitmap(const QByteArray &bytes, bool *monochrome);
