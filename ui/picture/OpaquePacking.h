// An opaque picture kept at three bytes a pixel: its alpha says nothing, and
// dropping it takes a quarter off every frame held in memory.
#pragma once

#include <QImage>

// Whether every pixel of `picture` has full alpha: true for any format
// without an alpha channel; of the others only ARGB32 is looked into.
bool IsOpaque(const QImage &picture);

// `picture` as RGB888 (rows padded to 4 bytes) when it is ARGB32 and opaque,
// in a buffer of its own, so that the ARGB pixels go with `picture`; any
// other picture as it is.
QImage PackedIfOpaque(QImage picture);
