/*
 * Resolves a TColor through the palette when its system flag is set, otherwise from its bytes,
 * lowest first: 0x000080 gives red 128.
 */
#include "ui/components/Graphics.h"

namespace Graphics {

QColor ColorToQColor(TColor color, const QPalette &palette)
{
    const int value = color;
    if (value & clSystemColor)
        return palette.color(static_cast<QPalette::ColorRole>(value & ~clSystemColor));
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace Graphics
