// The version of a picture that a transparent image draws: every pixel of the
// transparent colour cleared, the rest premultiplied, so that drawing it is a
// plain blend.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

// Of `picture` scaled to `scaledSize` (nearest pixel, as an unsmoothed painter
// scales), only the part `part` of the scaled picture, so that nothing larger
// than what shows is ever made.
QImage TransparentPart(const QImage &picture, QRgb transparentColor, QSize scaledSize,
                       const QRect &part);
