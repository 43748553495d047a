// Where a top-level window opens: at its designed place when that fits the
// screen's available area, else moved the least distance that makes it fit.
#pragma once

#include <QPoint>
#include <QRect>

// The top-left corner for `window` within `area`. A window larger than the
// area along an axis starts at the area's start there, so that its title bar
// and left edge stay reachable.
QPoint PlacedWithin(const QRect &window, const QRect &area);
