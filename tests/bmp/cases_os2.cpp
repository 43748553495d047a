// The two compressions only OS/2 2.x headers have: RLE24 (compression 4) and
// the one-dimensional modified Huffman coding of fax (compression 3, 1 bit
// per pixel). In the Huffman coding a white run is of bit value 0, so palette
// entry 0, and a black run of palette entry 1; rows are coded bottom row
// first, each starting with a white run.
#include "fixtures.h"
#include "huffman_writer.h"
#include "rle_writer.h"

namespace bmptest {

namespace {

constexpr std::uint32_t kWhiteEntry = 0x123456; // palette entry 0
constexpr std::uint32_t kBlackEntry = 0xABCDEF; // palette entry 1

DecodeCase rle24(std::string name, int width, int height, const Bytes &ops,
                 std::vector<std::uint32_t> expected)
{
    BmpFile file;
    file.info = {.size = 64,
                 .width = width,
                 .height = height,
                 .bitCount = 24,
                 .compression = kRle24,
                 .imageSize = static_cast<std::uint32_t>(ops.size())};
    file.pixels = ops;
    return {.name = std::move(name),
            .file = file.write(),
            .width = static_cast<std::uint32_t>(width),
            .height = static_cast<std::uint32_t>(height),
            .pixels = std::move(expected)};
}

// `rows` are the runs of each row, top row first, as in the image.
DecodeCase huffman(std::string name, std::uint32_t headerSize, int width,
                   const std::vector<std::vector<int>> &rows, bool endOfLines = true,
                   bool aligned = false)
{
    HuffmanWriter bits;
    std::vector<std::uint32_t> expected;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (aligned)
            bits.alignedEndOfLine();
        else if (endOfLines)
            bits.endOfLine();
        bits.row(*row);
    }
    for (const auto &row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            expected.insert(expected.end(), row[i], opaque(i % 2 ? kBlackEntry : kWhiteEntry));

    BmpFile file;
    file.info = {.size = headerSize,
                 .width = width,
                 .height = static_cast<int>(rows.size()),
                 .bitCount = 1,
                 .compression = kHuffman1D,
                 .imageSize = static_cast<std::uint32_t>(bits.bytes().size())};
    file.palette = {kWhiteEntry, kBlackEntry};
    file.pixels = bits.bytes();
    return {.name = std::move(name),
            .file = file.write(),
            .width = static_cast<std::uint32_t>(width),
            .height = static_cast<std::uint32_t>(rows.size()),
            .pixels = std::move(expected),
            .monochrome = true};
}

using K = RleWriter::Kind;

} // namespace

std::vector<DecodeCase> os2CompressionCases()
{
    constexpr std::uint32_t T = kClear;
    return {
        rle24("rle24_run_and_padded_literal", 3, 2,
              RleWriter(K::Rle24)
                  .run(3, 0x112233)
                  .endOfLine()
                  .literal({0xAA0000, 0x00BB00, 0x0000CC})
                  .endOfBitmap()
                  .bytes(),
              {0xFFAA0000, 0xFF00BB00, 0xFF0000CC, 0xFF112233, 0xFF112233, 0xFF112233}),
        rle24("rle24_even_literal_delta_no_end", 5, 2,
              RleWriter(K::Rle24)
                  .literal({0x010203, 0x040506, 0x070809, 0x102030})
                  .delta(0, 1)
                  .run(1, 0x0A0B0C)
                  .bytes(),
              {T, T, T, T, 0xFF0A0B0C, 0xFF010203, 0xFF040506, 0xFF070809, 0xFF102030, T}),
        huffman("huffman1d_end_of_lines", 64, 10, {{0, 10}, {3, 4, 3}}),
        huffman("huffman1d_fill_bits_before_end_of_line", 64, 10,
                {{10}, {1, 1, 1, 1, 6}, {0, 2, 8}}, true, true),
        huffman("huffman1d_no_end_of_lines", 64, 5, {{2, 3}, {5}}, false),
        huffman("huffman1d_makeup_codes", 64, 200, {{65, 70, 65}, {0, 130, 70}}),
        huffman("huffman1d_header20", 20, 4, {{1, 2, 1}}),
    };
}

} // namespace bmptest
