#include "bmp/rows.h"

#include "bmp/direct_rows.h"
#include "bmp/indexed_rows.h"
#include "bmp/linear64.h"

namespace bmp {

RowFunction prepareRows(const Header &header, RowContext &context)
{
    switch (header.bitCount) {
    case 16:
    case 32:
        return bitFieldRow(header.bitCount, std::uint64_t{header.width} * header.height, context);
    case 24:
        return bgr24Row();
    case 64:
        return linear64Row();
    default:
        return indexedRow(header.bitCount);
    }
}

} // namespace bmp
