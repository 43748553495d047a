#include "bmp/header.h"

#include "bmp/bmp.h"

#include <algorithm>

namespace bmp {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kProfileEmbedded = 0x4D424544; // 'MBED'
constexpr std::uint32_t kCalibratedRgb = 0;            // LCS_CALIBRATED_RGB

enum class Family
{
    Core,
    Os2,
    Windows
};

bool familyOf(std::uint32_t size, Family &family)
{
    if (size == kCoreHeaderSize)
        family = Family::Core;
    else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124)
        family = Family::Windows;
    else if (size >= 16 && size <= 64)
        family = Family::Os2;
    else
        return false;
    return true;
}

bool isOneOf(std::uint16_t value, std::initializer_list<std::uint16_t> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Maps the raw compression field to what the pixel data holds, or returns
// false when the combination of header, compression and depth is not allowed.
bool interpretCompression(Family family, std::uint32_t raw, std::uint16_t bits, Compression &out,
                          bool &alphaMaskField)
{
    alphaMaskField = false;
    if (family == Family::Core) {
        out = Compression::None;
        return isOneOf(bits, {1, 4, 8, 24});
    }
    switch (raw) {
    case 0:
        out = Compression::None;
        if (family == Family::Os2)
            return isOneOf(bits, {1, 2, 4, 8, 16, 24, 32});
        return isOneOf(bits, {1, 2, 4, 8, 16, 24, 32, 64});
    case 1:
        out = Compression::Rle8;
        return bits == 8;
    case 2:
        out = Compression::Rle4;
        return bits == 4;
    case 3:
        if (family == Family::Os2) {
            out = Compression::Huffman1D;
            return bits == 1;
        }
        out = Compression::BitFields;
        return bits == 16 || bits == 32;
    case 4:
        if (family == Family::Os2) {
            out = Compression::Rle24;
            return bits == 24;
        }
        out = Compression::Jpeg;
        return true;
    case 5:
        out = Compression::Png;
        return family == Family::Windows;
    case 6:
        out = Compression::BitFields;
        alphaMaskField = true;
        return family == Family::Windows && (bits == 16 || bits == 32);
    default:
        return false;
    }
}

ChannelMasks defaultMasks(std::uint16_t bits)
{
    if (bits == 16)
        return {0x7C00, 0x03E0, 0x001F, 0};
    return {0xFF0000, 0x00FF00, 0x0000FF, 0};
}

} // namespace

HeaderResult parseHeader(const ByteReader &file)
{
    HeaderResult result;
    Header &h = result.header;
    auto fail = [&](const char *why) {
        result.error = why;
        return result;
    };

    if (file.size() > kMaxFileSize)
        return fail("file too large");
    if (!file.contains(0, kFileHeaderSize + 4))
        return fail("file too short");
    if (file.u16(0) != 0x4D42) // "BM"
        return fail("not a BMP file (wrong signature)");
    const std::uint32_t offsetField = file.u32(10);
    const std::uint32_t infoSize = file.u32(14);
    Family family;
    if (!familyOf(infoSize, family))
        return fail("unknown info header size");
    if (!file.contains(kFileHeaderSize, infoSize))
        return fail("truncated info header");

    // Fields beyond a short OS/2 2.x header read as zero.
    auto field32 = [&](std::uint32_t at) -> std::uint32_t {
        return at + 4 <= infoSize ? file.u32(kFileHeaderSize + at) : 0;
    };

    std::int64_t width, height;
    std::uint16_t planes;
    if (family == Family::Core) {
        width = file.u16(18);
        height = file.u16(20);
        planes = file.u16(22);
        h.bitCount = file.u16(24);
    } else {
        width = static_cast<std::int32_t>(file.u32(18));
        height = static_cast<std::int32_t>(file.u32(22));
        planes = file.u16(26);
        h.bitCount = file.u16(28);
    }
    if (planes != 1)
        return fail("planes must be 1");

    bool alphaMaskField;
    if (!interpretCompression(family, field32(16), h.bitCount, h.compression, alphaMaskField))
        return fail("bit depth or compression not allowed for this header");

    if (width <= 0 || height == 0)
        return fail("zero or negative width, or zero height");
    h.topDown = height < 0;
    height = height < 0 ? -height : height;
    if (h.topDown && h.compression != Compression::None && h.compression != Compression::BitFields)
        return fail("top-down images cannot be compressed");
    if (static_cast<std::uint64_t>(width) > kMaxDimension ||
        static_cast<std::uint64_t>(height) > kMaxDimension)
        return fail("dimensions beyond the limit");
    h.width = static_cast<std::uint32_t>(width);
    h.height = static_cast<std::uint32_t>(height);
    if (std::uint64_t{h.width} * h.height > kMaxPixelCount)
        return fail("decoded size beyond the limit");

    h.imageSize = field32(20);

    // Masks: the defaults, unless the file gives bit fields; those a Windows
    // header does not hold follow it directly.
    std::uint64_t headersEnd = kFileHeaderSize + infoSize;
    h.masks = defaultMasks(h.bitCount);
    if (h.compression == Compression::BitFields) {
        const std::uint32_t maskCount = alphaMaskField ? 4 : 3;
        std::uint32_t masks[4] = {};
        for (std::uint32_t i = 0; i < maskCount; ++i) {
            const std::uint32_t at = 40 + 4 * i;
            if (at + 4 <= infoSize) {
                masks[i] = file.u32(kFileHeaderSize + at);
            } else {
                if (!file.contains(headersEnd, 4))
                    return fail("truncated bit field masks");
                masks[i] = file.u32(headersEnd);
                headersEnd += 4;
            }
        }
        // The alpha mask of a 56-byte or larger header counts with bit fields too.
        if (!alphaMaskField && infoSize >= 56)
            masks[3] = field32(52);
        h.masks = {masks[0], masks[1], masks[2], masks[3]};
    }

    // Palette: a colour count of 0 means the full 2^depth.
    h.paletteOffset = headersEnd;
    h.paletteEntrySize = family == Family::Core ? 3 : 4;
    const bool embedded = h.compression == Compression::Jpeg || h.compression == Compression::Png;
    if (h.bitCount >= 1 && h.bitCount <= 8 && !embedded) {
        const std::uint32_t full = 1u << h.bitCount;
        const std::uint32_t declared = family == Family::Core ? 0 : field32(32);
        h.paletteEntries = declared == 0 ? full : std::min(declared, full);
    }

    // Pixel data: where the file header says, unless that points back into
    // the headers or the palette, which a valid file cannot do.
    const std::uint64_t paletteEnd =
        h.paletteOffset + std::uint64_t{h.paletteEntries} * h.paletteEntrySize;
    h.dataOffset = std::max<std::uint64_t>(offsetField, paletteEnd);

    if (infoSize >= 108 && field32(56) == kCalibratedRgb) {
        CalibratedRgb calibrated;
        for (std::uint32_t i = 0; i < calibrated.endpoints.size(); ++i)
            calibrated.endpoints[i] = static_cast<std::int32_t>(field32(60 + 4 * i));
        for (std::uint32_t i = 0; i < calibrated.gamma.size(); ++i)
            calibrated.gamma[i] = field32(96 + 4 * i);
        h.calibrated = calibrated;
    }
    if (infoSize >= 124)
        h.renderingIntent = field32(108);
    if (infoSize >= 124 && field32(56) == kProfileEmbedded) {
        const std::uint64_t offset = kFileHeaderSize + std::uint64_t{field32(112)};
        const std::uint32_t size = field32(116);
        if (size > 0 && file.contains(offset, size)) {
            h.profileOffset = offset;
            h.profileSize = size;
        }
    }
    return result;
}

} // namespace bmp
