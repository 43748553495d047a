// The colour table read from a file cut at every byte within it, for both
// entry sizes: an entry is there when its three colour bytes are, the
// fourth (unused) byte is never needed, and the missing ones are black.
#include "bmp/argb.h"
#include "bmp/byte_reader.h"
#include "bmp/header.h"
#include "bmp/palette.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::uint32_t kOffset = 5, kEntries = 7;

TEST(PaletteReading, EveryCutWithinTheTableKeepsTheWholeEntriesBeforeIt)
{
    for (std::uint32_t entrySize : {3u, 4u}) {
        bmp::Header header;
        header.paletteOffset = kOffset;
        header.paletteEntries = kEntries;
        header.paletteEntrySize = entrySize;
        std::vector<std::uint8_t> file(kOffset + kEntries * entrySize + 2);
        for (std::size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<std::uint8_t>(0x31 * i + 7);
        for (std::size_t cut = 0; cut <= file.size(); ++cut) {
            const std::vector<std::uint8_t> bytes(file.begin(),
                                                  file.begin() + static_cast<std::ptrdiff_t>(cut));
            const bmp::Palette palette = bmp::readPalette(bmp::ByteReader(bytes), header);
            for (std::uint32_t i = 0; i < palette.size(); ++i) {
                const std::size_t at = kOffset + std::size_t{i} * entrySize;
                const std::uint32_t expected = i < kEntries && at + 3 <= cut
                                                   ? bmp::opaqueFromBgr(file.data() + at)
                                                   : bmp::kOpaque;
                ASSERT_EQ(palette[i], expected)
                    << entrySize << "-byte entries, file cut at " << cut << ": entry " << i;
            }
        }
    }
}

} // namespace
