#include "bmp/header.h"

#include "bmp/bmp.h"
#include "bmp/reasons.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace bmp {
namespace {

// The file header: signature, file size, two reserved words, pixel data offset.
constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint64_t kSignatureAt = 0;
constexpr std::uint64_t kPixelOffsetAt = 10;
constexpr std::uint64_t kInfoHeaderAt = kFileHeaderSize; // its first field is its size
constexpr std::uint16_t kSignature = 0x4D42;             // "BM"

// Info header sizes: the OS/2 1.x core header, the Windows versions, and the
// OS/2 2.x header, which an encoder may cut short anywhere in its range.
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV2HeaderSize = 52;  // adds the RGB masks
constexpr std::uint32_t kV3HeaderSize = 56;  // adds the alpha mask
constexpr std::uint32_t kV4HeaderSize = 108; // adds the colour space
constexpr std::uint32_t kV5HeaderSize = 124; // adds the intent and the profile
constexpr std::uint32_t kOs2MinHeaderSize = 16;
constexpr std::uint32_t kOs2MaxHeaderSize = 64;

// Field offsets in the core header, all 16-bit.
namespace core {
constexpr std::uint32_t kWidth = 4;
constexpr std::uint32_t kHeight = 6;
constexpr std::uint32_t kPlanes = 8;
constexpr std::uint32_t kBitCount = 10;
} // namespace core

// Field offsets in the other headers; those up to kColoursUsed are shared by
// the OS/2 2.x header, the rest are Windows only.
namespace info {
constexpr std::uint32_t kWidth = 4;  // signed 32-bit
constexpr std::uint32_t kHeight = 8; // signed 32-bit, negative for top-down rows
constexpr std::uint32_t kPlanes = 12;
constexpr std::uint32_t kBitCount = 14;
constexpr std::uint32_t kCompression = 16;
constexpr std::uint32_t kColoursUsed = 32;
constexpr std::uint32_t kMasks = 40; // red, green, blue, alpha
constexpr std::uint32_t kAlphaMask = 52;
constexpr std::uint32_t kColourSpaceType = 56;
constexpr std::uint32_t kEndpoints = 60; // red, green, blue X, Y, Z, FXPT2DOT30
constexpr std::uint32_t kGamma = 96;     // red, green, blue, 16.16
constexpr std::uint32_t kIntent = 108;
constexpr std::uint32_t kProfileData = 112; // offset from the start of the info header
constexpr std::uint32_t kProfileSize = 116;
} // namespace info

// Compression codes; an OS/2 2.x header gives 3 and 4 meanings of its own.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3; // OS/2: Huffman 1D
constexpr std::uint32_t kBiJpeg = 4;      // OS/2: RLE24
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitFields = 6;

// Colour space types.
constexpr std::uint32_t kCalibratedRgb = 0;            // LCS_CALIBRATED_RGB
constexpr std::uint32_t kProfileEmbedded = 0x4D424544; // 'MBED'

constexpr std::uint32_t kCoreEntrySize = 3; // B, G, R
constexpr std::uint32_t kQuadEntrySize = 4; // B, G, R, unused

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
    else if (size == kInfoHeaderSize || size == kV2HeaderSize || size == kV3HeaderSize ||
             size == kV4HeaderSize || size == kV5HeaderSize)
        family = Family::Windows;
    else if (size >= kOs2MinHeaderSize && size <= kOs2MaxHeaderSize)
        family = Family::Os2;
    else
        return false;
    return true;
}

bool isOneOf(std::uint16_t value, std::initializer_list<std::uint16_t> allowed)
{
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

enum class Verdict
{
    Allowed,
    UnknownCode,
    NotInThisHeader,
    DepthNotAllowed
};

// Maps the raw compression field to what the pixel data holds, and tells
// whether the header, the compression and the depth go together.
Verdict interpretCompression(Family family, std::uint32_t raw, std::uint16_t bits, Compression &out,
                             bool &alphaMaskField)
{
    alphaMaskField = false;
    const auto depth = [bits](std::initializer_list<std::uint16_t> allowed) {
        return isOneOf(bits, allowed) ? Verdict::Allowed : Verdict::DepthNotAllowed;
    };
    if (family == Family::Core) {
        out = Compression::None;
        return depth({1, 4, 8, 24});
    }
    const bool os2 = family == Family::Os2;
    switch (raw) {
    case kBiRgb:
        out = Compression::None;
        return os2 ? depth({1, 2, 4, 8, 16, 24, 32}) : depth({1, 2, 4, 8, 16, 24, 32, 64});
    case kBiRle8:
        out = Compression::Rle8;
        return depth({8});
    case kBiRle4:
        out = Compression::Rle4;
        return depth({4});
    case kBiBitFields:
        out = os2 ? Compression::Huffman1D : Compression::BitFields;
        return os2 ? depth({1}) : depth({16, 32});
    case kBiJpeg:
        // An embedded stream's own format decides its depth.
        out = os2 ? Compression::Rle24 : Compression::Jpeg;
        return os2 ? depth({24}) : Verdict::Allowed;
    case kBiPng:
        out = Compression::Png;
        return os2 ? Verdict::NotInThisHeader : Verdict::Allowed;
    case kBiAlphaBitFields:
        out = Compression::BitFields;
        alphaMaskField = true;
        return os2 ? Verdict::NotInThisHeader : depth({16, 32});
    default:
        return Verdict::UnknownCode;
    }
}

ChannelMasks defaultMasks(std::uint16_t bits)
{
    if (bits == 16)
        return {0x7C00, 0x03E0, 0x001F, 0};
    return {0xFF0000, 0x00FF00, 0x0000FF, 0};
}

// Reads the headers in the order the file stores them; each step checks
// what it reads and stops the parse at the first fault.
class HeaderParser
{
public:
    HeaderParser(const ByteReader &file, std::uint64_t fileSize) : file_(file), fileSize_(fileSize)
    {}

    HeaderResult parse()
    {
        if (readFileHeader() && readInfoHeader() && readDimensions() && readMasks()) {
            layOutPalette();
            locatePixels();
            readColourSpace();
            result_.ok = true;
        }
        return result_;
    }

private:
    bool fail(ReasonKind kind, std::string why)
    {
        result_.kind = kind;
        result_.error = std::move(why);
        return false;
    }
    std::string inThisHeader() const
    {
        return " in a " + std::to_string(infoSize_) + "-byte header";
    }

    // Info header fields; those beyond a short OS/2 2.x header read as zero.
    std::uint32_t field32(std::uint32_t at) const
    {
        return at + 4 <= infoSize_ ? file_.u32(kInfoHeaderAt + at) : 0;
    }
    std::uint16_t field16(std::uint32_t at) const
    {
        return at + 2 <= infoSize_ ? file_.u16(kInfoHeaderAt + at) : 0;
    }

    bool readFileHeader()
    {
        // The reasons' words are made only for a file that fails.
        const auto fileSize = [this] { return std::to_string(file_.size()) + " bytes"; };
        if (fileSize_ > kMaxFileSize)
            return fail(ReasonKind::Budget, "file: " + std::to_string(fileSize_) +
                                                " bytes, beyond the limit of " +
                                                std::to_string(kMaxFileSize));
        if (!file_.contains(0, kInfoHeaderAt + 4))
            return fail(ReasonKind::Truncated, "file header: the file ends after " + fileSize() +
                                                   ", before the info header size");
        const std::uint16_t signature = file_.u16(kSignatureAt);
        if (signature != kSignature)
            return fail(ReasonKind::Header,
                        "file header: signature " + hexBytes(signature) + " is not BM");
        pixelOffsetField_ = file_.u32(kPixelOffsetAt);
        infoSize_ = file_.u32(kInfoHeaderAt);
        if (!familyOf(infoSize_, family_))
            return fail(ReasonKind::Header, "info header: size " + std::to_string(infoSize_) +
                                                " is none of 12, 16 to 64, 108 and 124");
        if (!file_.contains(kInfoHeaderAt, infoSize_))
            return fail(ReasonKind::Truncated, "info header: size " + std::to_string(infoSize_) +
                                                   " runs past the end of the file (" + fileSize() +
                                                   ")");
        return true;
    }

    // Planes, depth and compression.
    bool readInfoHeader()
    {
        const bool isCore = family_ == Family::Core;
        const std::uint16_t planes = field16(isCore ? core::kPlanes : info::kPlanes);
        header_.bitCount = field16(isCore ? core::kBitCount : info::kBitCount);
        if (planes != 1)
            return fail(ReasonKind::Header,
                        "info header: planes " + std::to_string(planes) + ", must be 1");
        const std::uint32_t raw = field32(info::kCompression);
        const auto compression = [raw] { return "compression " + std::to_string(raw); };
        const auto bitCount = [this] { return "bit count " + std::to_string(header_.bitCount); };
        switch (interpretCompression(family_, raw, header_.bitCount, header_.compression,
                                     alphaMaskField_)) {
        case Verdict::Allowed:
            break;
        case Verdict::UnknownCode:
            return fail(ReasonKind::Header, "info header: " + compression() + " not known");
        case Verdict::NotInThisHeader:
            return fail(ReasonKind::Header,
                        "info header: " + compression() + " not allowed" + inThisHeader());
        case Verdict::DepthNotAllowed:
            if (isCore)
                return fail(ReasonKind::Header,
                            "info header: " + bitCount() + " not allowed" + inThisHeader());
            return fail(ReasonKind::Header, "info header: " + bitCount() + " not allowed with " +
                                                compression() +
                                                (family_ == Family::Os2 ? inThisHeader() : ""));
        }
        return true;
    }

    bool readDimensions()
    {
        std::int64_t width, height;
        if (family_ == Family::Core) {
            width = field16(core::kWidth);
            height = field16(core::kHeight);
        } else {
            width = static_cast<std::int32_t>(field32(info::kWidth));
            height = static_cast<std::int32_t>(field32(info::kHeight));
        }
        if (width < 0)
            return fail(ReasonKind::Header,
                        "info header: width " + std::to_string(width) + " is negative");
        const Compression c = header_.compression;
        if (height < 0 && c != Compression::None && c != Compression::BitFields)
            return fail(ReasonKind::Header, "info header: height " + std::to_string(height) +
                                                " (top-down rows) not allowed with compression " +
                                                std::to_string(field32(info::kCompression)));
        header_.topDown = height < 0;
        height = height < 0 ? -height : height;
        // Both are below 2^32 here, so their product cannot overflow.
        if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPixelCount)
            return fail(ReasonKind::Budget,
                        "info header: " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels, beyond the limit of " + std::to_string(kMaxPixelCount));
        header_.width = static_cast<std::uint32_t>(width);
        header_.height = static_cast<std::uint32_t>(height);
        return true;
    }

    // The defaults, unless the file gives bit fields: in the header where it
    // holds them, the others following it directly.
    bool readMasks()
    {
        headersEnd_ = kInfoHeaderAt + infoSize_;
        header_.masks = defaultMasks(header_.bitCount);
        if (header_.compression != Compression::BitFields)
            return true;
        const std::uint32_t maskCount = alphaMaskField_ ? 4 : 3;
        std::uint32_t masks[4] = {};
        for (std::uint32_t i = 0; i < maskCount; ++i) {
            const std::uint32_t at = info::kMasks + 4 * i;
            if (at + 4 <= infoSize_) {
                masks[i] = field32(at);
            } else {
                if (!file_.contains(headersEnd_, 4))
                    return fail(ReasonKind::Truncated,
                                "bit field masks: the " + std::string(kChannelNames[i]) +
                                    " mask runs past the end of the file (" +
                                    std::to_string(file_.size()) + " bytes)");
                masks[i] = file_.u32(headersEnd_);
                headersEnd_ += 4;
            }
        }
        // The alpha mask of a 56-byte or larger header counts with bit fields too.
        if (!alphaMaskField_)
            masks[3] = field32(info::kAlphaMask);
        header_.masks = {masks[0], masks[1], masks[2], masks[3]};
        return true;
    }

    // The entries the header implies: 2^depth for the core header; the colour
    // count of the others, where 0 means 2^depth.
    void layOutPalette()
    {
        header_.paletteOffset = headersEnd_;
        header_.paletteEntrySize = family_ == Family::Core ? kCoreEntrySize : kQuadEntrySize;
        const Compression c = header_.compression;
        const bool embedded = c == Compression::Jpeg || c == Compression::Png;
        if (header_.bitCount >= 1 && header_.bitCount <= 8 && !embedded) {
            const std::uint32_t full = 1u << header_.bitCount;
            const std::uint32_t declared =
                family_ == Family::Core ? 0 : field32(info::kColoursUsed);
            header_.paletteEntries = declared == 0 ? full : std::min(declared, full);
        }
    }

    // Where the file header says. Encoders write palettes shorter than the
    // header implies: then the palette ends where the pixel data begins. An
    // offset back into the headers, which no valid file has, and one that
    // leaves an indexed picture no room for a single entry, are taken to mean
    // the writer did not count the palette: the whole palette follows the
    // headers and the pixel data follows it.
    void locatePixels()
    {
        const std::uint64_t paletteStart = header_.paletteOffset;
        const std::uint64_t wholePaletteEnd =
            paletteStart + std::uint64_t{header_.paletteEntries} * header_.paletteEntrySize;
        if (pixelOffsetField_ < paletteStart) {
            header_.dataOffset = wholePaletteEnd;
            return;
        }
        const std::uint64_t roomForEntries =
            (pixelOffsetField_ - paletteStart) / header_.paletteEntrySize;
        if (roomForEntries == 0 && header_.paletteEntries != 0) {
            header_.dataOffset = wholePaletteEnd;
            return;
        }
        header_.paletteEntries = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(header_.paletteEntries, roomForEntries));
        header_.dataOffset = pixelOffsetField_;
    }

    // The header's own calibrated colour space, then the intent and an
    // embedded profile, each in the header versions that hold them.
    void readColourSpace()
    {
        if (infoSize_ < kV4HeaderSize)
            return;
        const std::uint32_t type = field32(info::kColourSpaceType);
        if (type == kCalibratedRgb) {
            CalibratedRgb calibrated;
            for (std::uint32_t i = 0; i < calibrated.endpoints.size(); ++i) {
                const std::uint32_t raw = field32(info::kEndpoints + 4 * i);
                calibrated.endpoints[i] = static_cast<std::int32_t>(raw);
            }
            for (std::uint32_t i = 0; i < calibrated.gamma.size(); ++i)
                calibrated.gamma[i] = field32(info::kGamma + 4 * i);
            header_.calibrated = calibrated;
        }
        if (infoSize_ < kV5HeaderSize)
            return;
        header_.renderingIntent = field32(info::kIntent);
        if (type == kProfileEmbedded)
            locateProfile();
    }

    // Only a profile wholly inside the file counts.
    void locateProfile()
    {
        const std::uint64_t offset = kInfoHeaderAt + std::uint64_t{field32(info::kProfileData)};
        const std::uint32_t size = field32(info::kProfileSize);
        if (size > 0 && offset <= fileSize_ && size <= fileSize_ - offset) {
            header_.profileOffset = offset;
            header_.profileSize = size;
        }
    }

    const ByteReader &file_;
    std::uint64_t fileSize_;
    HeaderResult result_;
    Header &header_ = result_.header;
    std::uint32_t pixelOffsetField_ = 0;
    std::uint32_t infoSize_ = 0;
    Family family_ = Family::Windows;
    bool alphaMaskField_ = false;
    std::uint64_t headersEnd_ = 0;
};

} // namespace

HeaderResult parseHeader(const ByteReader &file)
{
    return parseHeader(file, file.size());
}

HeaderResult parseHeader(const ByteReader &head, std::uint64_t fileSize)
{
    return HeaderParser(head, fileSize).parse();
}

} // namespace bmp
