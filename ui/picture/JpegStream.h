// A JPEG stream held by a BMP file, decoded with libjpeg, whose errors and
// warnings come back here through its error manager: nothing is written to
// standard error.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

// The picture as ARGB32, or a null image and the precise reason. A picture
// larger than `budgetBytes` as ARGB32 is refused before it is decoded, and
// libjpeg's own working memory is kept within it too.
QImage DecodeJpegStream(std::span<const std::uint8_t> stream, qint64 budgetBytes, QString *reason);
