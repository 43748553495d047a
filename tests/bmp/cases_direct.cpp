// Direct-colour images: 16, 24, 32 and 64 bits per pixel, the default layouts
// and bit field masks of every shape. Channel values scale to 8 bits as
// v * 255 / (2^n - 1), rounded to nearest.
#include "fixtures.h"

namespace bmptest {

namespace {

// One case in compact form: raw pixel values as the file stores them, next to the colours they
// must decode to. make() turns it into a file and its expectation. The table below fills the
// members by position, so their order here matters, and topDown comes last because most rows leave
// it out.
struct Direct
{
    std::string name;
    InfoHeader info;
    // Written between the info header and the pixels. Needed with a 40-byte header, which has no
    // room for masks of its own; empty where the header carries them or the layout has none.
    std::vector<std::uint32_t> masksAfterHeader;
    int width;
    std::vector<std::uint64_t> samples; // top row first
    // As 0xAARRGGBB, one per sample and in the same order, so the entry at index i is the decoded
    // form of samples[i] whichever way the rows are stored.
    std::vector<std::uint32_t> expected;
    bool topDown = false;
};

// Builds the file from the case, taking the height from the number of samples: 10 samples at width
// 5 make 2 rows. Width and height set in the case's own header are overwritten. The pixel offset
// and file size are left to BmpFile, which works them out from the parts.
DecodeCase make(const Direct &in)
{
    BmpFile file;
    file.info = in.info;
    file.info.width = in.width;
    const int rows = static_cast<int>(in.samples.size()) / in.width;
    // A negative height marks rows stored from the top, and packImage() gets the same flag so that
    // header and data agree. The expected height below stays positive. This needs a header larger
    // than 12 bytes, whose height field is signed.
    file.info.height = in.topDown ? -rows : rows;
    file.masksAfterHeader = in.masksAfterHeader;
    file.pixels = packImage(in.info.bitCount, in.width, in.samples, in.topDown);
    return {.name = in.name,
            .file = file.write(),
            .width = static_cast<std::uint32_t>(in.width),
            .height = static_cast<std::uint32_t>(rows),
            .pixels = in.expected};
}

// Sets no compression or masks, so the defaults of InfoHeader apply and the decoder has to use the
// standard layout for the bit count.
InfoHeader rgb(std::uint16_t bitCount, std::uint32_t size = 40)
{
    return {.size = size, .bitCount = bitCount};
}

// Masks passed here reach the file only if the header is long enough: 52 bytes hold red, green and
// blue, and alpha needs 56. The 40-byte cases therefore pass zeros and list their masks in
// masksAfterHeader.
InfoHeader fields(std::uint16_t bitCount, std::uint32_t size, std::uint32_t r, std::uint32_t g,
                  std::uint32_t b, std::uint32_t a = 0, std::uint32_t compression = kBitfields)
{
    return {.size = size,
            .bitCount = bitCount,
            .compression = compression,
            .redMask = r,
            .greenMask = g,
            .blueMask = b,
            .alphaMask = a};
}

// Every value of a 10-bit channel in each colour channel: value * 255 / 1023
// rounded to nearest.
Direct everyTenBitValue()
{
    constexpr std::uint32_t kMax = 1023;
    // Adding half the divisor before the integer division rounds to nearest: 2 gives (510 + 511) /
    // 1023 = 0, while 3 gives (765 + 511) / 1023 = 1. Plain truncation would turn 3 into 0.
    const auto byte = [](std::uint32_t v) { return (v * 255 + kMax / 2) / kMax; };
    // The width equals the number of samples, 1024, so the picture is a single row. The 56-byte
    // header carries the masks itself and its alpha mask is zero.
    Direct every{"bitfields32_10_10_10_every_value",
                 fields(32, 56, 0x3FF00000, 0x000FFC00, 0x000003FF),
                 {},
                 static_cast<int>(kMax + 1),
                 {},
                 {}};
    for (std::uint32_t v = 0; v <= kMax; ++v) {
        // Both are one-to-one mappings of 0 to 1023, so green and blue also run through every
        // value in the one pass. The three values differ in every pixel, which helps to expose
        // swapped channels. For v = 0, green is 1023 and blue 682, expected as 255 and 170.
        const std::uint32_t g = kMax - v, b = v ^ 0x2AA;
        every.samples.push_back(v << 20 | g << 10 | b);
        every.expected.push_back(opaque(byte(v) << 16 | byte(g) << 8 | byte(b)));
    }
    return every;
}

} // namespace

std::vector<DecodeCase> directColourCases()
{
    // Each row reads: name, header, masks after the header, width, samples, expected colours and,
    // if stored from the top, true. To check one by hand, take 0x8410 under 5-6-5 masks: the
    // fields are 16, 32 and 16, which scale to 132, 130 and 132, hence 0xFF848284. The 32-bit
    // channel pair 0x80000000 and 0x7FFFFFFF lies just either side of 127.5 and must give 128 and
    // 127. In the 64-bit case 8192 stands for 1.0, so -8192 is clamped to 0 and 12000 to 255.
    const std::vector<Direct> cases = {
        // 16 bits without masks: 5-5-5, the top bit unused.
        {"bpp16_default_555",
         rgb(16),
         {},
         5,
         {0x7FFF, 0x0001, 0x8000, 0x7C00, 0x03E0, 0x4210, 0x0020, 0x0400, 0x001F, 0xFFFF},
         {0xFFFFFFFF, 0xFF000008, 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF848484, 0xFF000800,
          0xFF080000, 0xFF0000FF, 0xFFFFFFFF}},
        {"bpp24_width3_padded",
         rgb(24),
         {},
         3,
         {0x112233, 0x445566, 0x778899, 0xFF0000, 0x00FF00, 0x0000FF},
         {0xFF112233, 0xFF445566, 0xFF778899, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"bpp24_top_down", rgb(24), {}, 1, {0x010203, 0x040506}, {0xFF010203, 0xFF040506}, true},
        {"bpp24_header12", rgb(24, 12), {}, 2, {0xA0B0C0, 0x0D0E0F}, {0xFFA0B0C0, 0xFF0D0E0F}},
        {"bpp24_header64", rgb(24, 64), {}, 2, {0xA0B0C0, 0x0D0E0F}, {0xFFA0B0C0, 0xFF0D0E0F}},
        // 32 bits without masks: the fourth byte is unused, not alpha.
        {"bpp32_default_top_byte_ignored",
         rgb(32),
         {},
         3,
         {0x00112233, 0xAB445566, 0xFFFFFFFF},
         {0xFF112233, 0xFF445566, 0xFFFFFFFF}},
        {"bpp32_header124_rgb", rgb(32, 124), {}, 1, {0x80102030}, {0xFF102030}},

        {"bitfields16_565_after_header",
         fields(16, 40, 0, 0, 0),
         {0xF800, 0x07E0, 0x001F},
         4,
         {0x0020, 0x0800, 0xFFFF, 0x8410, 0x0001, 0xF800, 0x07E0, 0x0000},
         {0xFF000400, 0xFF080000, 0xFFFFFFFF, 0xFF848284, 0xFF000008, 0xFFFF0000, 0xFF00FF00,
          0xFF000000}},
        {"bitfields16_555_after_header",
         fields(16, 40, 0, 0, 0),
         {0x7C00, 0x03E0, 0x001F},
         3,
         {0x8000, 0x4210, 0x7FFF},
         {0xFF000000, 0xFF848484, 0xFFFFFFFF}},
        {"bitfields16_565_header52",
         fields(16, 52, 0xF800, 0x07E0, 0x001F),
         {},
         2,
         {0x0020, 0x8410},
         {0xFF000400, 0xFF848284}},
        {"bitfields16_zero_green_mask",
         fields(16, 40, 0, 0, 0),
         {0x7C00, 0, 0x001F},
         2,
         {0x7FFF, 0x03E0},
         {0xFFFF00FF, 0xFF000000}},
        {"alphabitfields16_4444",
         fields(16, 40, 0, 0, 0, 0, kAlphaBitfields),
         {0x0F00, 0x00F0, 0x000F, 0xF000},
         3,
         {0x8F00, 0x0000, 0xF123},
         {0x88FF0000, 0x00000000, 0xFF112233}},
        {"bitfields16_1555_alpha_header124",
         fields(16, 124, 0x7C00, 0x03E0, 0x001F, 0x8000),
         {},
         2,
         {0xFC00, 0x7C00},
         {0xFFFF0000, 0x00FF0000}},
        {"bitfields32_10_10_10_2_header56",
         fields(32, 56, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000),
         {},
         2,
         {0x7FF80003, 0x802003FD},
         {0x55FF8001, 0xAA000000 | 0x000000FF}},
        {"bitfields32_one_bit_channels",
         fields(32, 40, 0, 0, 0),
         {0x4, 0x2, 0x1},
         4,
         {0x5, 0x2, 0x7, 0xFFFFFFF8},
         {0xFFFF00FF, 0xFF00FF00, 0xFFFFFFFF, 0xFF000000}},
        {"bitfields32_32bit_channel",
         fields(32, 40, 0, 0, 0),
         {0xFFFFFFFF, 0, 0},
         4,
         {0x80000000, 0x7FFFFFFF, 0xFFFFFFFF, 0x00000001},
         {0xFF800000, 0xFF7F0000, 0xFFFF0000, 0xFF000000}},
        {"bitfields32_high_bytes_header40",
         fields(32, 40, 0, 0, 0),
         {0xFF000000, 0x00FF0000, 0x0000FF00},
         1,
         {0x112233AA},
         {0xFF112233}},
        {"bitfields32_swapped_header52",
         fields(32, 52, 0x000000FF, 0x0000FF00, 0x00FF0000),
         {},
         2,
         {0xEE332211, 0x00000080},
         {0xFF112233, 0xFF800000}},
        {"bitfields32_bgra_header108",
         fields(32, 108, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000),
         {},
         2,
         {0x80102030, 0x00FFFFFF},
         {0x80102030, 0x00FFFFFF}},
        {"alphabitfields32_after_header",
         fields(32, 40, 0, 0, 0, 0, kAlphaBitfields),
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
         2,
         {0x40ABCDEF, 0xFF000000},
         {0x40ABCDEF, 0xFF000000}},
        {"bitfields32_top_down",
         fields(32, 56, 0x00FF0000, 0x0000FF00, 0x000000FF),
         {},
         1,
         {0x00010203, 0x00040506},
         {0xFF010203, 0xFF040506},
         true},

        // An alpha mask with alpha 0 in every pixel means no alpha: shown
        // opaque. Mixed alpha and full alpha stay as they are.
        {"alpha32_argb_all_0_opaque",
         fields(32, 108, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000),
         {},
         2,
         {0x00102030, 0x00000000, 0x00FFFFFF, 0x00405060},
         {0xFF102030, 0xFF000000, 0xFFFFFFFF, 0xFF405060}},
        {"alpha32_argb_mixed",
         fields(32, 108, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000),
         {},
         2,
         {0x00102030, 0x00000000, 0x00FFFFFF, 0x01405060},
         {0x00102030, 0x00000000, 0x00FFFFFF, 0x01405060}},
        {"alpha32_argb_all_255",
         fields(32, 108, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000),
         {},
         2,
         {0xFF102030, 0xFF405060},
         {0xFF102030, 0xFF405060}},
        {"alpha32_rgba_all_0_opaque",
         fields(32, 40, 0, 0, 0, 0, kAlphaBitfields),
         {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
         3,
         {0x10203000, 0x40506000, 0xA0B0C000},
         {0xFF102030, 0xFF405060, 0xFFA0B0C0}},
        {"alpha32_rgba_mixed",
         fields(32, 40, 0, 0, 0, 0, kAlphaBitfields),
         {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
         3,
         {0x10203000, 0x40506080, 0xA0B0C0FF},
         {0x00102030, 0x80405060, 0xFFA0B0C0}},
        {"alpha32_10_10_10_2_all_0_opaque",
         fields(32, 56, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000),
         {},
         2,
         {0x3FF80003, 0x002003FD},
         {0xFFFF8001, 0xFF0000FF}},
        {"alpha16_1555_all_0_opaque",
         fields(16, 56, 0x7C00, 0x03E0, 0x001F, 0x8000),
         {},
         3,
         {0x7C00, 0x03E0, 0x001F},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        {"alpha16_1555_mixed",
         fields(16, 56, 0x7C00, 0x03E0, 0x001F, 0x8000),
         {},
         3,
         {0x7C00, 0x83E0, 0x001F},
         {0x00FF0000, 0xFF00FF00, 0x000000FF}},
        {"alpha16_1555_all_set",
         fields(16, 56, 0x7C00, 0x03E0, 0x001F, 0x8000),
         {},
         3,
         {0xFC00, 0x83E0, 0x801F},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}},
        // Alpha 0 in every row but the last one stored.
        {"alpha32_argb_last_row_only",
         fields(32, 108, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000),
         {},
         1,
         {0x40102030, 0x00405060, 0x00708090},
         {0x40102030, 0x00405060, 0x00708090}},

        // 64 bits: B, G, R, A as s2.13 fixed point in linear light; colour
        // channels go to sRGB, alpha stays linear.
        {"bpp64_linear_to_srgb",
         rgb(64),
         {},
         3,
         {sample64(0, 0, 0, 8192), sample64(8192, 8192, 8192, 8192), sample64(4096, 2048, 8, 8192),
          sample64(-8192, 12000, 16383, 8192), sample64(0, 0, 0, 0), sample64(1024, 100, -1, 8192)},
         {0xFF000000, 0xFFFFFFFF, 0xFFBC8903, 0xFF00FFFF, 0x00000000, 0xFF631D00}},
    };
    std::vector<DecodeCase> out;
    for (const Direct &c : cases)
        out.push_back(make(c));
    // Generated rather than listed, and added last, after the table's own cases.
    out.push_back(make(everyTenBitValue()));
    return out;
}

} // namespace bmptest
