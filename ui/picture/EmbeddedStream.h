// The PNG or JPEG stream that a BMP file may hold as its pixel data, decoded
// with its own library, within what is left of the picture budget.
#pragma once

#include "bmp/bmp.h"

#include <QImage>
#include <QString>

// The picture as ARGB32, or a null image and the precise reason.
QImage DecodeEmbeddedStream(const bmp::Image &decoded, QString *reason);
