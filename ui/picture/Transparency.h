// The version of a picture that a transparent image draws: every pixel of the
// transparent colour cleared, the rest premultiplied, so that drawing it is a
// plain blend.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// Of `picture` scaled to `scaledSize` (nearest pixel, as an unsmoothed painter
// scales), only the part `part` of the scaled picture, so that nothing larger
// than what shows is ever made.
QImage TransparentPart(const QImage &picture, QRgb transparentColor, QSize scaledSize,
                       const QRect &part);

// Copies the part `part` of `picture` (ARGB32 or RGB888), at its own size,
// onto `canvas` (RGB32) at `at`, leaving out the pixels of `transparentColor`:
// what drawing the transparent version there shows, without making that
// version. Only when every other pixel of the part is opaque, and the part
// fits both images; otherwise it returns false and leaves the canvas as it
// was.
bool CopyOpaquePart(QImage &canvas, QPoint at, const QImage &picture, QRgb transparentColor,
                    const QRect &part);
