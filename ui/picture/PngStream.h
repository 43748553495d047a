// A PNG stream held by a BMP file, decoded with libpng, whose errors and
// warnings come back here through its own hooks: nothing is written to
// standard error.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <span>

// The picture as ARGB32, or a null image and the precise reason. A picture
// larger than `budgetBytes` as ARGB32 is refused before it is decoded.
QImage DecodePngStream(std::span<const std::uint8_t> stream, qint64 budgetBytes, QString *reason);
