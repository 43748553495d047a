// Empty pictures: a header may give a width or a height of 0, in any version,
// depth and compression. Such a file is valid and decodes to a picture of
// 0 x 0 pixels.
#include "fixtures.h"
#include "rle_writer.h"

#include <limits>

namespace bmptest {

namespace {

// Turns a table of headers, palettes, masks and pixel bytes into files whose expected picture is 0
// x 0. make() copies a row into a BmpFile, serialises it and leaves the expected pixels at their
// default, whatever the other dimension or the pixel bytes say. emptyCases() holds the table and
// returns its cases in table order.
struct Empty
{
    std::string name;
    InfoHeader info;
    std::vector<std::uint32_t> palette{};
    std::vector<std::uint32_t> masks{};
    Bytes pixels{};
};

DecodeCase make(const Empty &in)
{
    BmpFile file;
    file.info = in.info;
    file.palette = in.palette;
    // A 12-byte header goes with 3-byte palette entries, the other header sizes in the table with
    // 4-byte ones.
    file.paletteEntrySize = in.info.size == 12 ? 3 : 4;
    file.masksAfterHeader = in.masks;
    file.pixels = in.pixels;
    return {.name = in.name, .file = file.write(), .width = 0, .height = 0};
}

} // namespace

std::vector<DecodeCase> emptyCases()
{
    // The run codes four pixels of index 1, a whole row at the width of 4 it is used with, so that
    // file carries drawable data although its height of 0 leaves no row for it.
    const Bytes rle = RleWriter(RleWriter::Kind::Rle8).run(4, 1).endOfBitmap().bytes();
    const std::vector<Empty> cases = {
        {"empty_width_0_24bpp", {.size = 40, .width = 0, .height = 3, .bitCount = 24}},
        {"empty_height_0_8bpp",
         {.size = 40, .width = 5, .height = 0, .bitCount = 8, .colorsUsed = 16},
         palette16()},
        {"empty_header12_width_0",
         {.size = 12, .width = 0, .height = 16, .bitCount = 8},
         palette256()},
        {"empty_os2_header64_height_0",
         {.size = 64, .width = 7, .height = 0, .bitCount = 1},
         {0x000000, 0xFFFFFF}},
        {"empty_top_down_width_0_32bpp", {.size = 40, .width = 0, .height = -4, .bitCount = 32}},
        {"empty_rle8_height_0",
         {.size = 40, .width = 4, .height = 0, .bitCount = 8, .compression = kRle8},
         palette16(),
         {},
         rle},
        {"empty_bitfields16_width_0",
         {.size = 40, .width = 0, .height = 2, .bitCount = 16, .compression = kBitfields},
         {},
         {0xF800, 0x07E0, 0x001F},
         {0xFF, 0xFF, 0xFF, 0xFF}},
        {"empty_widest_height_0",
         {.size = 40,
          .width = std::numeric_limits<std::int32_t>::max(),
          .height = 0,
          .bitCount = 24}},
        {"empty_png_width_0",
         {.size = 40, .width = 0, .height = 2, .bitCount = 0, .compression = kPng},
         {},
         {},
         {0x89, 'P', 'N', 'G'}},
    };
    std::vector<DecodeCase> out;
    for (const Empty &c : cases)
        out.push_back(make(c));
    return out;
}

} // namespace bmptest
