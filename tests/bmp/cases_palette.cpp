// Paletted images: every info header version, 1, 2, 4 and 8 bits per pixel,
// odd widths, palettes shorter and longer than the bit depth allows.
#include "fixtures.h"

#include <optional>

namespace bmptest {

namespace {

// Builds small paletted bitmaps and pairs each with the picture a decoder must give for it. A row
// of the tables below is an Indexed value; make() derives both the file bytes and the expected
// pixels from its one palette and one list of indexes, so the two sides cannot drift apart.
// paletteCases() passes the rows through make() and returns the results as one list. The rows use
// positional or designated initialisers, so both depend on the order in which the fields are
// declared here.
struct Indexed
{
    std::string name;
    InfoHeader info;
    std::vector<std::uint32_t> palette;
    // The height is not stored: make() divides the number of indexes by this, so it must not be
    // zero and the count must be a multiple of it.
    int width;
    std::vector<std::uint64_t> indexes; // top row first
    bool topDown = false;
    std::size_t gapBeforePixels = 0;
    std::optional<std::uint32_t> pixelOffset{};
};

DecodeCase make(const Indexed &in)
{
    BmpFile file;
    file.info = in.info;
    file.info.width = in.width;
    // The cast comes before the division, so the result is signed and can be negated below: 27
    // indexes at width 9 give 3 rows.
    const int rows = static_cast<int>(in.indexes.size()) / in.width;
    // A negative height marks rows stored from the top down. Only the header gets the sign; the
    // expected height stays positive.
    file.info.height = in.topDown ? -rows : rows;
    file.palette = in.palette;
    // Only the 12-byte header has 3-byte entries; the 16-byte one already has 4.
    file.paletteEntrySize = in.info.size == 12 ? 3 : 4;
    file.gapBeforePixels = in.gapBeforePixels;
    file.pixelOffset = in.pixelOffset;
    // The row order of the data must agree with the sign of the height, so both follow topDown.
    // The indexes themselves are given top row first either way.
    file.pixels = packImage(in.info.bitCount, in.width, in.indexes, in.topDown);
    // Whether the image is monochrome follows from the bit depth alone, not from the number of
    // colours: a 4-bit image with two palette entries is expected not to be.
    return {.name = in.name,
            .file = file.write(),
            .width = static_cast<std::uint32_t>(in.width),
            .height = static_cast<std::uint32_t>(rows),
            .pixels = lookUp(in.palette, in.indexes),
            .monochrome = in.info.bitCount == 1};
}

// Width and height are left out because make() fills them in. A colour count of 0 means the full
// table for the bit depth.
InfoHeader header(std::uint32_t size, std::uint16_t bitCount, std::uint32_t colorsUsed = 0)
{
    return {.size = size, .bitCount = bitCount, .colorsUsed = colorsUsed};
}

// The iterator arithmetic is unchecked, so n must not exceed the size of palette256().
std::vector<std::uint32_t> firstColours(std::size_t n)
{
    const auto &all = palette256();
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)};
}

} // namespace

std::vector<DecodeCase> paletteCases()
{
    std::vector<DecodeCase> cases;
    // The same 4-bit image under every header version; the core header has
    // 3-byte palette entries, the short OS/2 forms have no colour count.
    for (std::uint32_t size : {12u, 16u, 20u, 24u, 36u, 40u, 52u, 56u, 64u, 108u, 124u})
        cases.push_back(make({.name = "header" + std::to_string(size) + "_4bpp",
                              .info = header(size, 4),
                              .palette = palette16(),
                              .width = 3,
                              .indexes = {1, 2, 3, 15, 14, 0}}));
    // The 1-bit palette holds neither black nor white, so a decoder that assumes those two colours
    // fails.
    for (std::uint32_t size : {12u, 40u, 64u}) {
        cases.push_back(make({.name = "header" + std::to_string(size) + "_1bpp",
                              .info = header(size, 1),
                              .palette = {0x00FFFF, 0xFF00FF},
                              .width = 3,
                              .indexes = {1, 0, 1, 0, 0, 1}}));
        // High indexes expose a wrong entry size: entry 255 starts at byte 765 of a table of
        // 3-byte entries, but at byte 1020 with 4-byte ones.
        cases.push_back(make({.name = "header" + std::to_string(size) + "_8bpp",
                              .info = header(size, 8),
                              .palette = palette256(),
                              .width = 3,
                              .indexes = {0, 127, 255, 200, 1, 2}}));
    }

    // The widths leave rows that end inside a byte or need padding to four bytes: 9 pixels of 1
    // bit take 2 bytes padded to 4, 33 take 5 padded to 8, and 7 pixels of 4 bits leave half a
    // byte unused.
    const std::vector<Indexed> depths = {
        {"bpp1_width9_padded", header(40, 1), {0x102030, 0xF0E0D0}, 9, {1, 0, 1, 0, 1, 0, 1, 0, 1,
                                                                        0, 0, 0, 0, 0, 0, 0, 0, 1,
                                                                        1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"bpp1_width33_five_bytes",
         header(40, 1),
         {0x000000, 0xFFFFFF},
         33,
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
          1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
        {"bpp1_palette_of_one", header(40, 1, 1), {0x4080C0}, 4, {0, 1, 1, 0}},
        {"bpp1_palette_longer", header(40, 1, 5), firstColours(5), 3, {1, 0, 1}},
        {"bpp2_width5",
         header(40, 2),
         {0x111111, 0x555555, 0x999999, 0xDDDDDD},
         5,
         {0, 1, 2, 3, 2, 3, 2, 1, 0, 1}},
        {"bpp4_width7",
         header(40, 4),
         palette16(),
         7,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"bpp4_two_colours_not_monochrome", header(40, 4, 2), {0x000000, 0xFFFFFF}, 2, {1, 0}},
        {"bpp4_palette_longer", header(40, 4, 20), firstColours(20), 3, {15, 0, 7}},
        {"bpp4_palette_shorter", header(40, 4, 3), firstColours(3), 5, {0, 1, 2, 3, 15}},
        {"bpp8_colour_count_0",
         header(40, 8, 0),
         palette256(),
         3,
         {0, 1, 2, 253, 254, 255, 100, 101, 102}},
        {"bpp8_palette_shorter", header(40, 8, 3), firstColours(3), 6, {0, 1, 2, 3, 4, 255}},
        {"bpp8_palette_longer",
         header(40, 8, 300),
         [] {
             // An 8-bit index cannot reach entries 256 to 299, but they lengthen the table from
             // 1024 to 1200 bytes.
             auto p = palette256();
             p.resize(300, 0xABCDEF);
             return p;
         }(),
         2,
         {255, 0}},
    };
    for (const Indexed &c : depths)
        cases.push_back(make(c));

    // Palettes shorter than the header implies, the pixel data right after
    // them: the data is where the file header says, and the missing entries
    // are black.
    const std::vector<Indexed> shortPalettes = {
        {"header12_8bpp_palette_of_4", header(12, 8), firstColours(4), 3, {0, 1, 2, 3, 200, 3}},
        {"header12_4bpp_palette_of_5", header(12, 4), firstColours(5), 4, {0, 4, 5, 15}},
        {"header12_1bpp_palette_of_1", header(12, 1), firstColours(1), 4, {0, 1, 1, 0}},
        {"header16_8bpp_palette_of_2", header(16, 8), firstColours(2), 3, {1, 0, 2}},
        {"header40_8bpp_count_0_palette_of_2", header(40, 8), firstColours(2), 4, {0, 1, 2, 255}},
        {"header40_8bpp_count_16_palette_of_3", header(40, 8, 16), firstColours(3), 2, {2, 3}},
        {"header64_4bpp_palette_of_6", header(64, 4), firstColours(6), 3, {5, 6, 0}},
        {"header124_8bpp_palette_of_7", header(124, 8), firstColours(7), 3, {6, 7, 0}},
        {.name = "header40_8bpp_data_inside_third_entry",
         .info = header(40, 8),
         .palette = firstColours(2),
         .width = 3,
         .indexes = {0, 1, 2},
         .gapBeforePixels = 2},
        {.name = "header12_8bpp_data_inside_second_entry",
         .info = header(12, 8),
         .palette = firstColours(1),
         .width = 3,
         .indexes = {0, 1, 2},
         .gapBeforePixels = 1},
    };
    // In the last two rows the gap puts the data inside an entry: two 4-byte entries and 2 bytes
    // end at byte 10, within the third; one 3-byte entry and 1 byte end at byte 4, within the
    // second. The broken entry counts as missing.
    for (const Indexed &c : shortPalettes)
        cases.push_back(make(c));

    // A palette the data offset leaves no room for, not one entry: the writer
    // did not count it, and it follows the headers with the pixel data after it.
    constexpr std::uint32_t kCoreHeadersEnd = 14 + 12, kInfoHeadersEnd = 14 + 40;
    // Uses each of the 252 entries once. At width 12 this makes 21 rows of 12 bytes, which need no
    // padding, so the last byte of the data is a pixel; the shortened case below relies on that.
    std::vector<std::uint64_t> eachOf252(252);
    for (std::size_t i = 0; i < eachOf252.size(); ++i)
        eachOf252[i] = i;
    const Indexed uncounted252{.name = "header40_8bpp_252_colours_offset_at_headers_end",
                               .info = header(40, 8, 252),
                               .palette = firstColours(252),
                               .width = 12,
                               .indexes = eachOf252,
                               .pixelOffset = kInfoHeadersEnd};
    // The offset of 57 lies within the first entry, bytes 54 to 57, so not even one whole entry
    // fits before it.
    const std::vector<Indexed> uncountedPalettes = {
        uncounted252,
        {.name = "header40_1bpp_offset_at_headers_end",
         .info = header(40, 1),
         .palette = {0x0000FF, 0x00FF00},
         .width = 3,
         .indexes = {1, 0, 1, 0, 0, 1},
         .pixelOffset = kInfoHeadersEnd},
        {.name = "header40_4bpp_offset_inside_first_entry",
         .info = header(40, 4),
         .palette = palette16(),
         .width = 3,
         .indexes = {1, 2, 3, 15, 14, 0},
         .pixelOffset = kInfoHeadersEnd + 3},
        {.name = "header12_8bpp_offset_at_headers_end",
         .info = header(12, 8),
         .palette = palette256(),
         .width = 3,
         .indexes = {0, 127, 255, 200, 1, 2},
         .pixelOffset = kCoreHeadersEnd},
    };
    for (const Indexed &c : uncountedPalettes)
        cases.push_back(make(c));
    // Cut one byte short: the last pixel of the data, at the top right, is missing.
    DecodeCase cut = make(uncounted252);
    // The copy still has the name of the uncut case, which is already in the list.
    cut.name = "header40_8bpp_252_colours_offset_at_headers_end_cut_by_one";
    cut.file.pop_back();
    // Expected pixels run from the top row, so 11 is the last column of row 0 at width 12. A pixel
    // without data is clear, unlike one whose palette entry is missing, which is black.
    cut.pixels[11] = kClear;
    cases.push_back(std::move(cut));

    // The expected picture keeps the order written here; only the order of the rows in the file
    // changes.
    Indexed topDown{"bpp8_top_down", header(40, 8), palette256(), 3, {10, 20, 30, 40, 50, 60}};
    topDown.topDown = true;
    cases.push_back(make(topDown));
    Indexed topDown1{"bpp1_top_down", header(40, 1), {0x0000FF, 0x00FF00}, 2, {1, 0, 0, 1, 1, 1}};
    topDown1.topDown = true;
    cases.push_back(make(topDown1));
    return cases;
}

} // namespace bmptest
