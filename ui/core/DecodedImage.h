// A decoded picture as a Qt image, sharing the decoder's pixels.
#pragma once

#include "bmp/bmp.h"

#include <QImage>

// Takes the pixels of `decoded` (ARGB32, rows without padding) without
// copying them; the image frees them.
QImage WrapDecodedPixels(bmp::Image &decoded);
