#include "ui/platform/Placement.h"

namespace {

// The least shift of [start, start + length) into [areaStart, areaStart +
// areaLength), its start winning when it cannot fit.
int FittedStart(int start, int length, int areaStart, int areaLength)
{
    const int areaEnd = areaStart + areaLength;
    if (start + length > areaEnd)
        start = areaEnd - length;
    if (start < areaStart)
        start = areaStart;
    return start;
}

} // namespace

QPoint PlacedWithin(const QRect &window, const QRect &area)
{
    if (area.isEmpty())
        return window.topLeft();
    return {FittedStart(window.x(), window.width(), area.x(), area.width()),
            FittedStart(window.y(), window.height(), area.y(), area.height())};
}
