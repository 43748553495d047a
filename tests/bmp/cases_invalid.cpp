// Files that are not valid bitmaps, each differing from a valid one in one
// field.
#include "fixtures.h"
#include "rle_writer.h"

#include <limits>

namespace bmptest {

namespace {

// Builds files that a decoder must reject, each with the kind of failure expected and, for many,
// the message text. Small helpers make a base file, invalidCases() changes a field or passes a bad
// value in, and add() serialises the result and appends it to the list. Faults that need the
// written bytes themselves, such as a file cut short, are made after write() and appended
// directly.
std::string hexByte(char c)
{
    const char *digits = "0123456789ABCDEF";
    // Without the cast a char of 0x80 or more could be negative and index outside the digits. 'B'
    // is 0x42, so the result is "42".
    const auto byte = static_cast<unsigned char>(c);
    return {digits[byte >> 4], digits[byte & 15]};
}

// The header size is a parameter so that a case can start from a 12, 64 or 124-byte header and
// break something else.
BmpFile valid24(std::uint32_t headerSize = 40)
{
    BmpFile file;
    file.info = {.size = headerSize, .width = 2, .height = 2, .bitCount = 24};
    file.pixels = packImage(24, 2, {1, 2, 3, 4});
    return file;
}

// The pixel bytes are the same RLE8 run whatever the compression and depth, so they do not match
// most callers' headers. That suits cases expected to fail on the header.
BmpFile paletted(std::uint16_t bitCount, std::uint32_t compression, int height = 2)
{
    BmpFile file;
    file.info = {.size = 40,
                 .width = 2,
                 .height = height,
                 .bitCount = bitCount,
                 .compression = compression,
                 .colorsUsed = 2};
    file.palette = {0x000000, 0xFFFFFF};
    file.pixels = RleWriter(RleWriter::Kind::Rle8).run(2, 1).endOfBitmap().bytes();
    return file;
}

// The number of masks picks the compression: four masks include alpha, three do not. The four
// pixel bytes cover the single pixel at 16 bits, with row padding, and at 32 bits.
BmpFile withMasks(std::uint16_t bitCount, std::vector<std::uint32_t> masks)
{
    BmpFile file;
    file.info = {.size = 40,
                 .width = 1,
                 .height = 1,
                 .bitCount = bitCount,
                 .compression = masks.size() == 4 ? kAlphaBitfields : kBitfields};
    file.masksAfterHeader = std::move(masks);
    file.pixels = {0xFF, 0xFF, 0xFF, 0xFF};
    return file;
}

// The pixel data stays one short run however large the dimensions are, so a header can claim
// billions of pixels while the file remains tiny.
BmpFile sized(std::int32_t width, std::int32_t height, std::uint32_t compression = kRgb)
{
    BmpFile file;
    file.info = {
        .size = 40, .width = width, .height = height, .bitCount = 8, .compression = compression};
    file.palette = {0x000000, 0xFFFFFF};
    file.info.colorsUsed = 2;
    file.pixels = RleWriter(RleWriter::Kind::Rle8).run(255, 1).endOfBitmap().bytes();
    return file;
}

} // namespace

std::vector<InvalidCase> invalidCases()
{
    std::vector<InvalidCase> cases;
    using bmp::ReasonKind;
    // The file is serialised during the call, so a caller may change the same BmpFile afterwards
    // and add it again, as the planes cases do.
    auto add = [&](std::string name, const BmpFile &file, std::string reason = {},
                   ReasonKind kind = ReasonKind::Header) {
        cases.push_back({std::move(name), file.write(), std::move(reason), kind});
    };

    for (const char *signature : {"BA", "CI", "CP", "IC", "PT", "MB", "bm", "XY"}) {
        BmpFile file = valid24();
        file.signature = signature;
        add(std::string("signature_") + signature, file,
            "file header: signature 0x" + hexByte(signature[0]) + " 0x" + hexByte(signature[1]) +
                " is not BM");
    }
    for (std::uint32_t size : {0u, 4u, 8u, 11u, 13u, 68u, 100u, 125u, 128u, 256u}) {
        BmpFile file = valid24();
        file.info.size = size;
        add("header_size_" + std::to_string(size), file,
            "info header: size " + std::to_string(size) + " is none of 12, 16 to 64, 108 and 124");
    }
    {
        // The size is patched into the finished bytes, so the file is still laid out around a
        // 40-byte header. Bytes 14 to 17 are the first field after the 14-byte file header.
        Bytes file = valid24().write();
        for (int i = 14; i < 18; ++i)
            file[i] = 0xFF; // info header size 0xFFFFFFFF
        cases.push_back({"header_size_max", file});
    }
    for (std::uint16_t planes : {0, 2, 0xFFFF}) {
        BmpFile file = valid24();
        file.info.planes = planes;
        add("planes_" + std::to_string(planes), file,
            "info header: planes " + std::to_string(planes) + ", must be 1");
        file.info.size = 12;
        add("planes_" + std::to_string(planes) + "_header12", file);
    }
    // 16, 32 and 64 are left out here because they are rejected further down only in combination
    // with particular header sizes.
    for (std::uint16_t bits : {0, 3, 5, 7, 9, 12, 15, 17, 31, 33, 48, 65, 0xFFFF}) {
        BmpFile file = valid24();
        file.info.bitCount = bits;
        add("bit_count_" + std::to_string(bits), file,
            "info header: bit count " + std::to_string(bits) + " not allowed with compression 0");
    }

    // A compression the bit depth or header does not allow.
    struct Mismatch
    {
        const char *name;
        std::uint16_t bits;
        std::uint32_t compression;
        // An empty string rather than a null pointer, because add() takes a std::string, which
        // must not be built from null.
        const char *reason = "";
    };
    const Mismatch mismatches[] = {
        {"rle8_with_24bpp", 24, kRle8},
        {"rle8_with_4bpp", 4, kRle8},
        {"rle8_with_1bpp", 1, kRle8},
        {"rle4_with_8bpp", 8, kRle4},
        {"rle4_with_24bpp", 24, kRle4},
        {"bitfields_with_8bpp", 8, kBitfields},
        {"bitfields_with_4bpp", 4, kBitfields},
        {"bitfields_with_1bpp", 1, kBitfields},
        {"alphabitfields_with_8bpp", 8, kAlphaBitfields},
        {"compression_7", 8, 7, "info header: compression 7 not known"},
        {"compression_11", 8, 11},
        {"compression_max", 8, 0xFFFFFFFF},
    };
    for (const auto &m : mismatches)
        add(m.name, paletted(m.bits, m.compression), m.reason);
    // Depth and compression agree here, so the negative height is the only fault.
    add("rle8_top_down", paletted(8, kRle8, -2),
        "info header: height -2 (top-down rows) not allowed with compression 1");
    add("rle4_top_down", paletted(4, kRle4, -2));
    const Mismatch os2Mismatches[] = {
        {"os2_huffman_with_8bpp", 8, kHuffman1D},
        {"os2_huffman_with_24bpp", 24, kHuffman1D},
        {"os2_rle24_with_8bpp", 8, kRle24},
    };
    // With a 64-byte header these codings do belong to 1 and 24 bits per pixel, which leaves the
    // bit depth as the fault.
    for (const auto &m : os2Mismatches) {
        BmpFile file = paletted(m.bits, m.compression);
        file.info.size = 64;
        add(m.name, file);
    }
    for (std::uint16_t bits : {16, 32, 64}) {
        // The core header knows 1, 4, 8 and 24 bits only; OS/2 2.x has no 64.
        BmpFile file = valid24(12);
        file.info.bitCount = bits;
        add("header12_" + std::to_string(bits) + "bpp", file,
            "info header: bit count " + std::to_string(bits) + " not allowed in a 12-byte header");
    }
    {
        BmpFile file = valid24(64);
        file.info.bitCount = 64;
        add("header64_64bpp", file);
    }
    // The PNG case has a bit count of 0, as an embedded stream requires, so that only the header
    // size rules it out.
    for (const Mismatch &m :
         {Mismatch{"os2_png", 0, kPng,
                   "info header: compression 5 not allowed in a 64-byte header"},
          Mismatch{"os2_alphabitfields", 32, kAlphaBitfields}}) {
        BmpFile file = paletted(m.bits, m.compression);
        file.info.size = 64;
        add(m.name, file, m.reason);
    }
    {
        BmpFile file = paletted(24, kRle24, -2);
        file.info.size = 64;
        add("os2_rle24_top_down", file);
    }

    add("width_negative", sized(-1, 1), "info header: width -1 is negative");
    // One row or one column a pixel past the budget of 2^26 pixels.
    constexpr std::int32_t kPastBudget = (1 << 26) + 1;
    // Pictures that are too large have a kind of their own, apart from malformed headers. The
    // limit is 67108864 pixels, and kPastBudget is 67108865.
    const ReasonKind budget = ReasonKind::Budget;
    add("width_beyond_pixel_count", sized(kPastBudget, 1), {}, budget);
    add("height_beyond_pixel_count", sized(1, kPastBudget), {}, budget);
    add("top_down_height_beyond_pixel_count", sized(1, -kPastBudget), {}, budget);
    add("width_max_int", sized(std::numeric_limits<std::int32_t>::max(), 1), {}, budget);
    add("rle8_width_beyond_pixel_count", sized(kPastBudget, 1, kRle8), {}, budget);
    // The magnitude of this height, 2147483648, does not fit in a signed 32-bit integer, so
    // negating it in that type would overflow. The expected message requires the true value.
    add("height_min_int", sized(1, std::numeric_limits<std::int32_t>::min()),
        "info header: 1 x 2147483648 pixels, beyond the limit of 67108864", budget);
    // 32768 x 2048 is exactly the limit, so one more row exceeds it by 32768 pixels although
    // neither side is large alone. The 16384 x 4097 case below does the same with run-length data.
    add("pixel_count_beyond_limit", sized(32768, 2049), {}, budget);
    add("rle8_claims_100000_square", sized(100000, 100000, kRle8), {}, budget);
    add("rle8_pixel_count_beyond_limit", sized(16384, 4097, kRle8), {}, budget);
    // An empty picture is valid, but not with a field that is broken.
    {
        BmpFile file = valid24();
        file.info.width = 0;
        file.info.bitCount = 7;
        add("width_0_bit_count_7", file);
    }
    {
        // Red 0xF800 and green 0x1FE0 share the bits 0x1800. The height of 0 must not hide this,
        // and the kind is the one the mask cases below use.
        BmpFile file = withMasks(16, {0xF800, 0x1FE0, 0x001F});
        file.info.height = 0;
        add("height_0_masks_overlapping", file, {}, ReasonKind::PixelData);
    }
    add("width_0_rle8_top_down", sized(0, -2, kRle8));

    // Headers and masks cut off by the end of the file.
    {
        Bytes file = valid24().write();
        file.resize(10);
        cases.push_back({"file_of_10_bytes", file,
                         "file header: the file ends after 10 bytes, before the info header size",
                         ReasonKind::Truncated});
        file = valid24(124).write();
        file.resize(74);
        cases.push_back({"header124_cut_at_74", file,
                         "info header: size 124 runs past the end of the file (74 bytes)",
                         ReasonKind::Truncated});
        file = withMasks(16, {0xF800, 0x07E0, 0x001F}).write();
        // 14 bytes of file header, 40 of info header, the whole red mask and half of the green one
        // make the 60 bytes named in the message.
        file.resize(14 + 40 + 4 + 2);
        cases.push_back({"masks_cut_in_green", file,
                         "bit field masks: the green mask runs past the end of the file (60 bytes)",
                         ReasonKind::Truncated});
    }
    const ReasonKind pixelData = ReasonKind::PixelData;
    add("masks_overlapping", withMasks(16, {0xF800, 0x1FE0, 0x001F}),
        "bit field masks: red and green overlap", pixelData);
    add("masks_not_contiguous", withMasks(16, {0xF0F0, 0x0F00, 0x000F}),
        "bit field masks: red mask 0x0000F0F0 not contiguous", pixelData);
    add("alpha_mask_over_blue", withMasks(32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x000000F0}),
        "bit field masks: blue and alpha overlap", pixelData);
    // Red has a gap between its two bytes, and green fills that gap without sharing a bit, so
    // contiguity is the only rule broken.
    add("mask_with_gap_32bpp", withMasks(32, {0x00FF00FF, 0x0000FF00, 0}), {}, pixelData);
    // Alpha 0x01000001 shares bit 0 with blue and also has a gap, so it breaks both mask rules.
    add("alpha_mask_overlapping", withMasks(32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0x01000001}),
        {}, pixelData);
    // 0xA0000000 sets bits 31 and 29 but not 30, and touches no colour mask, so the gap alone
    // makes it invalid.
    add("alpha_mask_not_contiguous",
        withMasks(32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xA0000000}), {}, pixelData);
    return cases;
}

} // namespace bmptest
