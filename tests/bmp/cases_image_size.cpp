// The image size field does not bound run-length and Huffman pixel data or an
// embedded stream: many encoders write it too small (half the data, the data
// less a header's 40 bytes, 1) or too large, and the data runs to its end code
// whatever it says. Each picture is 40 x 2 pixels, its data coding the bottom
// row, then the top row, in more than 40 bytes; every declared size gives the
// picture of the exact one.
#include "fixtures.h"
#include "huffman_writer.h"
#include "rle_writer.h"

#include <stdexcept>

namespace bmptest {

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 2;
// How far past the end of the file a declared size may reach.
constexpr std::uint32_t kPastTheEnd = 1000;
// What some encoders leave out of the size: the 40-byte info header.
constexpr std::uint32_t kInfoHeaderBytes = 40;

struct Coding
{
    std::string name{};
    InfoHeader info{}; // its image size is set per case
    std::vector<std::uint32_t> palette{};
    Bytes bottomRowData{}; // ends on a byte boundary
    Bytes topRowData{};
    std::vector<std::uint32_t> bottomRow{}, topRow{}; // 0xAARRGGBB
};

struct DeclaredSize
{
    const char *name;
    std::uint32_t (*size)(std::uint32_t bottomRowBytes, std::uint32_t allBytes);
};

using K = RleWriter::Kind;

constexpr std::uint32_t kWhiteEntry = 0x204060;
constexpr std::uint32_t kBlackEntry = 0xC0A080;

// A row of distinct neighbours: index i * step + offset, modulo 16.
std::vector<std::uint32_t> rowOfIndexes(std::uint32_t step, std::uint32_t offset)
{
    std::vector<std::uint32_t> row(kWidth);
    for (std::uint32_t i = 0; i < row.size(); ++i)
        row[i] = (i * step + offset) % 16;
    return row;
}

std::vector<std::uint32_t> colours(const std::vector<std::uint32_t> &indexes)
{
    return lookUp(palette16(), std::vector<std::uint64_t>(indexes.begin(), indexes.end()));
}

std::vector<std::uint32_t> rgb(const std::vector<std::uint32_t> &indexes)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t i : indexes)
        out.push_back(palette16()[i]);
    return out;
}

// Runs alternating white, black, ..., as the Huffman coding writes a row.
std::vector<std::uint32_t> huffmanRow(const std::vector<int> &runs)
{
    std::vector<std::uint32_t> row;
    for (std::size_t i = 0; i < runs.size(); ++i)
        row.insert(row.end(), runs[i], opaque(i % 2 ? kBlackEntry : kWhiteEntry));
    return row;
}

std::vector<Coding> codings()
{
    const std::vector<std::uint32_t> bottom = rowOfIndexes(1, 0);
    const std::vector<std::uint32_t> top = rowOfIndexes(7, 3);
    const InfoHeader rle = {.size = 40, .width = kWidth, .height = kHeight, .colorsUsed = 16};
    const InfoHeader os2 = {.size = 64, .width = kWidth, .height = kHeight};
    Coding rle8{.name = "rle8",
                .info = rle,
                .palette = palette16(),
                .bottomRowData = RleWriter(K::Rle8).literal(bottom).endOfLine().bytes(),
                .topRowData = RleWriter(K::Rle8).literal(top).endOfBitmap().bytes(),
                .bottomRow = colours(bottom),
                .topRow = colours(top)};
    rle8.info.bitCount = 8;
    rle8.info.compression = kRle8;
    Coding rle4{.name = "rle4",
                .info = rle,
                .palette = palette16(),
                .bottomRowData = RleWriter(K::Rle4).literal(bottom).endOfLine().bytes(),
                .topRowData = RleWriter(K::Rle4).literal(top).endOfBitmap().bytes(),
                .bottomRow = colours(bottom),
                .topRow = colours(top)};
    rle4.info.bitCount = 4;
    rle4.info.compression = kRle4;
    Coding rle24{.name = "rle24",
                 .info = os2,
                 .bottomRowData = RleWriter(K::Rle24).literal(rgb(bottom)).endOfLine().bytes(),
                 .topRowData = RleWriter(K::Rle24).literal(rgb(top)).endOfBitmap().bytes(),
                 .bottomRow = colours(bottom),
                 .topRow = colours(top)};
    rle24.info.bitCount = 24;
    rle24.info.compression = kRle24;
    // The zero bits that pad the bottom row's data to a byte are read as fill
    // bits before the top row's end-of-line code.
    // Runs of one pixel, starting white and starting black, take many codes.
    const std::vector<int> bottomRuns(kWidth, 1);
    std::vector<int> topRuns(kWidth + 1, 1);
    topRuns[0] = 0;
    Coding huffman{.name = "huffman1d",
                   .info = os2,
                   .palette = {kWhiteEntry, kBlackEntry},
                   .bottomRowData = HuffmanWriter().endOfLine().row(bottomRuns).bytes(),
                   .topRowData = HuffmanWriter().alignedEndOfLine().row(topRuns).bytes(),
                   .bottomRow = huffmanRow(bottomRuns),
                   .topRow = huffmanRow(topRuns)};
    huffman.info.bitCount = 1;
    huffman.info.compression = kHuffman1D;
    return {rle8, rle4, rle24, huffman};
}

DecodeCase make(const Coding &coding, const DeclaredSize &declared)
{
    BmpFile file;
    file.info = coding.info;
    file.palette = coding.palette;
    file.pixels = coding.bottomRowData;
    file.pixels.insert(file.pixels.end(), coding.topRowData.begin(), coding.topRowData.end());
    file.info.imageSize = declared.size(static_cast<std::uint32_t>(coding.bottomRowData.size()),
                                        static_cast<std::uint32_t>(file.pixels.size()));
    std::vector<std::uint32_t> expected = coding.topRow;
    expected.insert(expected.end(), coding.bottomRow.begin(), coding.bottomRow.end());
    return {.name = coding.name + "_image_size_" + declared.name,
            .file = file.write(),
            .width = kWidth,
            .height = kHeight,
            .pixels = std::move(expected),
            .monochrome = coding.info.bitCount == 1};
}

// RLE8 data without its end code, followed by an embedded profile whose
// bytes would paint the top row if read as codes: the data ends where the
// profile begins, and the top row stays clear.
DecodeCase rleThenProfile()
{
    const std::vector<std::uint32_t> bottom = rowOfIndexes(1, 0);
    BmpFile file;
    file.info = {.size = 124,
                 .width = kWidth,
                 .height = kHeight,
                 .bitCount = 8,
                 .compression = kRle8,
                 .imageSize = 1,
                 .colorsUsed = 16,
                 .csType = kCsEmbedded};
    file.palette = palette16();
    file.pixels = RleWriter(K::Rle8).literal(bottom).endOfLine().bytes();
    file.trailer = RleWriter(K::Rle8).run(kWidth, 5).endOfBitmap().bytes();
    file.info.profileData = file.trailerOffset() - 14;
    file.info.profileSize = static_cast<std::uint32_t>(file.trailer.size());
    std::vector<std::uint32_t> expected(kWidth, kClear);
    const std::vector<std::uint32_t> bottomColours = colours(bottom);
    expected.insert(expected.end(), bottomColours.begin(), bottomColours.end());
    return {.name = "rle8_image_size_one_no_end_code_then_profile",
            .file = file.write(),
            .width = kWidth,
            .height = kHeight,
            .pixels = std::move(expected),
            .iccProfile = file.trailer};
}

} // namespace

std::vector<DecodeCase> imageSizeCases()
{
    using Sizes = std::uint32_t;
    const DeclaredSize sizes[] = {
        {"exact", [](Sizes, Sizes all) { return all; }},
        {"half_the_data", [](Sizes, Sizes all) { return all / 2; }},
        {"the_data_less_40", [](Sizes, Sizes all) { return all - kInfoHeaderBytes; }},
        {"one", [](Sizes, Sizes) { return 1u; }},
        {"before_the_top_row", [](Sizes bottom, Sizes) { return bottom; }},
        {"past_the_end_of_the_file", [](Sizes, Sizes all) { return all + kPastTheEnd; }},
        {"zero", [](Sizes, Sizes) { return 0u; }},
    };
    std::vector<DecodeCase> out;
    for (const Coding &coding : codings()) {
        // Each declared size must end inside the data, or past it.
        const std::size_t all = coding.bottomRowData.size() + coding.topRowData.size();
        if (all <= kInfoHeaderBytes)
            throw std::logic_error(coding.name + ": data of 40 bytes or less");
        for (const DeclaredSize &declared : sizes)
            out.push_back(make(coding, declared));
    }
    out.push_back(rleThenProfile());
    return out;
}

} // namespace bmptest
