// A colour table whose 256 entries all differ, so that a pixel drawn from the
// wrong index shows.
#pragma once

#include "bmp/argb.h"
#include "bmp/palette.h"

namespace bmptest {

inline bmp::Palette distinctPalette()
{
    bmp::Palette palette;
    for (std::uint32_t i = 0; i < palette.size(); ++i)
        palette[i] = bmp::kOpaque | (i * 0x010307u);
    return palette;
}

} // namespace bmptest
