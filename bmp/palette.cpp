#include "bmp/palette.h"

#include "bmp/argb.h"
#include "bmp/byte_reader.h"
#include "bmp/header.h"

namespace bmp {

Palette readPalette(const ByteReader &file, const Header &header)
{
    Palette palette;
    palette.fill(kOpaque);
    for (std::uint32_t i = 0; i < header.paletteEntries; ++i) {
        const std::uint64_t at = header.paletteOffset + std::uint64_t{i} * header.paletteEntrySize;
        if (!file.contains(at, 3))
            break;
        palette[i] = opaqueFromBgr(file.from(at).data());
    }
    return palette;
}

} // namespace bmp
