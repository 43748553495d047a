// RLE8 and RLE4: encoded and absolute runs, word padding, and the escape
// codes. Pixels that end-of-line, delta and end-of-bitmap skip, and those
// after the data runs out, are transparent. Rows are coded bottom row first.
#include "fixtures.h"
#include "rle_writer.h"

namespace bmptest {

namespace {

constexpr std::uint32_t T = kClear;

struct Rle
{
    std::string name;
    std::uint16_t bitCount; // 8 or 4
    int width, height;
    Bytes ops;
    std::vector<std::int64_t> indexes; // top row first; -1 for a skipped pixel
};

DecodeCase make(const Rle &in)
{
    BmpFile file;
    file.info = {.size = 40,
                 .width = in.width,
                 .height = in.height,
                 .bitCount = in.bitCount,
                 .compression = in.bitCount == 8 ? kRle8 : kRle4,
                 .imageSize = static_cast<std::uint32_t>(in.ops.size()),
                 .colorsUsed = 16};
    file.palette = palette16();
    file.pixels = in.ops;
    std::vector<std::uint32_t> expected;
    for (std::int64_t i : in.indexes)
        expected.push_back(i < 0 ? T : lookUp(palette16(), {static_cast<std::uint64_t>(i)})[0]);
    return {.name = in.name,
            .file = file.write(),
            .width = static_cast<std::uint32_t>(in.width),
            .height = static_cast<std::uint32_t>(in.height),
            .pixels = expected};
}

using K = RleWriter::Kind;

} // namespace

std::vector<DecodeCase> rleCases()
{
    const std::vector<Rle> cases = {
        {"rle8_runs_and_odd_literal",
         8,
         4,
         2,
         RleWriter(K::Rle8)
             .run(4, 1)
             .endOfLine()
             .literal({2, 3, 4})
             .run(1, 5)
             .endOfBitmap()
             .bytes(),
         {2, 3, 4, 5, 1, 1, 1, 1}},
        {"rle8_even_literal_then_run",
         8,
         5,
         1,
         RleWriter(K::Rle8).literal({9, 10, 11, 12}).run(1, 13).endOfBitmap().bytes(),
         {9, 10, 11, 12, 13}},
        {"rle8_index_beyond_palette_black",
         8,
         2,
         1,
         RleWriter(K::Rle8).run(1, 200).run(1, 15).endOfBitmap().bytes(),
         {0, 15}},
        {"rle8_delta",
         8,
         4,
         3,
         RleWriter(K::Rle8)
             .run(1, 1)
             .delta(2, 1)
             .run(1, 2)
             .endOfLine()
             .run(4, 3)
             .endOfBitmap()
             .bytes(),
         {3, 3, 3, 3, -1, -1, -1, 2, 1, -1, -1, -1}},
        {"rle8_end_of_line_skips_rest",
         8,
         3,
         2,
         RleWriter(K::Rle8).run(1, 1).endOfLine().run(2, 2).endOfBitmap().bytes(),
         {2, 2, -1, 1, -1, -1}},
        {"rle8_end_of_bitmap_early",
         8,
         3,
         2,
         RleWriter(K::Rle8).run(2, 1).endOfBitmap().bytes(),
         {-1, -1, -1, 1, 1, -1}},
        {"rle8_no_end_of_bitmap",
         8,
         3,
         2,
         RleWriter(K::Rle8).run(3, 1).endOfLine().run(1, 2).bytes(),
         {2, -1, -1, 1, 1, 1}},
        {"rle8_ends_inside_literal",
         8,
         4,
         1,
         RleWriter(K::Rle8).raw({0, 4, 7, 8}).bytes(),
         {7, 8, -1, -1}},
        // The data ends after a stretch of an odd number of bytes, without
        // the byte that pads it: the stretch is whole, and nothing is read after it.
        {"rle8_ends_before_literal_padding",
         8,
         4,
         2,
         RleWriter(K::Rle8).raw({0, 3, 7, 8, 9}).bytes(),
         {-1, -1, -1, -1, 7, 8, 9, -1}},
        {"rle4_ends_before_literal_padding",
         4,
         6,
         1,
         RleWriter(K::Rle4).raw({0, 5, 0x12, 0x34, 0x50}).bytes(),
         {1, 2, 3, 4, 5, -1}},
        // A run longer than the rest of the row is cut at the row's end.
        {"rle8_run_clipped_at_row_end",
         8,
         3,
         2,
         RleWriter(K::Rle8).run(5, 1).endOfLine().run(3, 2).endOfBitmap().bytes(),
         {2, 2, 2, 1, 1, 1}},
        // A delta past the end of the row stops at the row's end.
        {"rle8_delta_past_row_end",
         8,
         4,
         3,
         RleWriter(K::Rle8)
             .run(2, 1)
             .delta(5, 0)
             .endOfLine()
             .run(4, 2)
             .endOfLine()
             .run(4, 3)
             .endOfBitmap()
             .bytes(),
         {3, 3, 3, 3, 2, 2, 2, 2, 1, 1, -1, -1}},
        // A delta past the top row leaves nothing more to draw.
        {"rle8_delta_past_last_row",
         8,
         2,
         2,
         RleWriter(K::Rle8).run(1, 4).delta(0, 9).run(2, 5).endOfBitmap().bytes(),
         {-1, -1, 4, -1}},
        {"rle8_end_of_line_after_last_row",
         8,
         1,
         1,
         RleWriter(K::Rle8).run(1, 6).endOfLine().endOfLine().run(1, 7).bytes(),
         {6}},

        // RLE4: a run alternates the two nibbles, high first.
        {"rle4_odd_run_and_padded_literal",
         4,
         6,
         2,
         RleWriter(K::Rle4)
             .literal({1, 2, 3, 4, 5})
             .run(1, 0x60)
             .endOfLine()
             .run(3, 0x9A)
             .literal({11, 12, 13})
             .endOfBitmap()
             .bytes(),
         {9, 10, 9, 11, 12, 13, 1, 2, 3, 4, 5, 6}},
        {"rle4_odd_width",
         4,
         5,
         1,
         RleWriter(K::Rle4).run(5, 0x12).endOfBitmap().bytes(),
         {1, 2, 1, 2, 1}},
        {"rle4_literal_of_six",
         4,
         7,
         1,
         RleWriter(K::Rle4).literal({15, 14, 13, 12, 11, 10}).run(1, 0x90).endOfBitmap().bytes(),
         {15, 14, 13, 12, 11, 10, 9}},
        {"rle4_delta_and_no_end",
         4,
         3,
         2,
         RleWriter(K::Rle4).run(1, 0x30).delta(1, 1).run(1, 0x40).bytes(),
         {-1, -1, 4, 3, -1, -1}},
    };
    std::vector<DecodeCase> out;
    for (const Rle &c : cases)
        out.push_back(make(c));
    // Long sides from a few bytes: every pixel is skipped and stays clear.
    const Bytes empty = RleWriter(K::Rle8).endOfBitmap().bytes();
    out.push_back(make(
        {"rle8_32768_wide_no_runs", 8, 32768, 1, empty, std::vector<std::int64_t>(32768, -1)}));
    out.push_back(make(
        {"rle8_32768_tall_no_runs", 8, 1, 32768, empty, std::vector<std::int64_t>(32768, -1)}));
    return out;
}

} // namespace bmptest
