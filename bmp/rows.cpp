/*
 * Picks by bit count which chooser supplies the row converter; depths other than 16, 24, 32 and 64
 * count as indexed.
 */
#include "bmp/rows.h"

#include "bmp/direct_rows.h"
#include "bmp/indexed_rows.h"
#include "bmp/linear64.h"

namespace bmp {

RowFunction prepareRows(const Header &header, RowContext &context)
{
    // Widened before multiplying, so that 65536 by 65536 does not wrap to 0.
    const std::uint64_t pixelCount = std::uint64_t{header.width} * header.height;
    switch (header.bitCount) {
    case 16:
    case 32:
        return bitFieldRow(header.bitCount, pixelCount, context);
    case 24:
        return bgr24Row(pixelCount);
    case 64:
        return linear64Row();
    default:
        return indexedRow(header.bitCount, pixelCount, context);
    }
}

} // namespace bmp
