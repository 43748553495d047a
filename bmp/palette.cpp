#include "bmp/palette.h"

#include "bmp/byte_reader.h"
#include "bmp/header.h"

namespace bmp {

Palette readPalette(const ByteReader &file, const Header &header)
{
    Palette palette;
    palette.fill(0xFF000000);
    for (std::uint32_t i = 0; i < header.paletteEntries; ++i) {
        const std::uint64_t at = header.paletteOffset + std::uint64_t{i} * header.paletteEntrySize;
        if (!file.contains(at, 3))
            break;
        const std::span<const std::uint8_t> entry = file.from(at);
        palette[i] =
            0xFF000000 | std::uint32_t{entry[2]} << 16 | std::uint32_t{entry[1]} << 8 | entry[0];
    }
    return palette;
}

} // namespace bmp
