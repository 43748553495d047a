/*
 * Hands a decoded pixel buffer over to a QImage that reads it in place.
 */
#include "ui/core/DecodedImage.h"

#include <cstdint>

namespace {

constexpr qsizetype kBytesPerPixel = 4; // ARGB32

} // namespace

QImage WrapDecodedPixels(bmp::Image &decoded)
{
    std::uint32_t *pixels = decoded.pixels.release();
    // The cleanup function runs when the last QImage sharing the buffer goes, not the first.
    return QImage(
        reinterpret_cast<uchar *>(pixels), static_cast<int>(decoded.width),
        static_cast<int>(decoded.height), static_cast<qsizetype>(decoded.width) * kBytesPerPixel,
        QImage::Format_ARGB32, [](void *data) { delete[] static_cast<std::uint32_t *>(data); },
        pixels);
}
