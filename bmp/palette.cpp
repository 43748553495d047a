#include "bmp/palette.h"

#include "bmp/argb.h"
#include "bmp/byte_reader.h"
#include "bmp/header.h"

#include <algorithm>

namespace bmp {

Palette readPalette(const ByteReader &file, const Header &header)
{
    constexpr std::uint32_t kQuadSize = 4;
    Palette palette;
    const std::uint32_t size = header.paletteEntrySize;
    // The entries the file holds whole; the last may lack its unused byte.
    const std::uint64_t bytes = file.size() - std::min(file.size(), header.paletteOffset);
    const std::uint32_t held = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(header.paletteEntries, (bytes + size - 3) / size));
    const std::uint8_t *entries = file.from(header.paletteOffset).data();
    std::uint32_t i = 0;
    // Four-byte entries as one load each, which vectorises; the last one
    // the plain way, as it may be cut before its unused byte.
    if (size == kQuadSize) {
        for (; i + 1 < held; ++i)
            palette[i] = kOpaque | loadLe32(entries + kQuadSize * i);
    }
    for (; i < held; ++i)
        palette[i] = opaqueFromBgr(entries + std::size_t{size} * i);
    std::fill(palette.begin() + held, palette.end(), kOpaque);
    return palette;
}

} // namespace bmp
