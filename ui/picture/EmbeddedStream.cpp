/*
 * Hands a bitmap's embedded stream to the PNG decoder or, when it is not marked Png, to the JPEG
 * one, with the budget left at that moment.
 */
#include "ui/picture/EmbeddedStream.h"

#include "ui/picture/JpegStream.h"
#include "ui/picture/PictureBudget.h"
#include "ui/picture/PngStream.h"

QImage DecodeEmbeddedStream(const bmp::Image &decoded, QString *reason)
{
    const std::span<const std::uint8_t> stream(decoded.embeddedStream);
    const qint64 left = PictureBudget::Left();
    return decoded.embedded == bmp::Embedded::Png ? DecodePngStream(stream, left, reason)
                                                  : DecodeJpegStream(stream, left, reason);
}
