// The image size field bounds run-length and Huffman pixel data: when it is
// not 0 the data ends there, or at the end of the file when that comes first.
// Each picture is 2 x 2 pixels and its data codes the bottom row, then the
// top row; a declared size that ends between the two leaves the top row clear.
#include "fixtures.h"
#include "huffman_writer.h"
#include "rle_writer.h"

namespace bmptest {

namespace {

constexpr int kSide = 2;
// How far past the end of the file a declared size may reach.
constexpr std::uint32_t kPastTheEnd = 1000;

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
    bool endsBeforeTheTopRow;
    std::uint32_t (*size)(std::uint32_t bottomRowBytes, std::uint32_t allBytes);
};

using K = RleWriter::Kind;

constexpr std::uint32_t kWhiteEntry = 0x204060;
constexpr std::uint32_t kBlackEntry = 0xC0A080;

std::vector<Coding> codings()
{
    const std::vector<std::uint32_t> &p16 = palette16();
    const InfoHeader rle = {.size = 40, .width = kSide, .height = kSide, .colorsUsed = 16};
    const InfoHeader os2 = {.size = 64, .width = kSide, .height = kSide};
    Coding rle8{.name = "rle8",
                .info = rle,
                .palette = p16,
                .bottomRowData = RleWriter(K::Rle8).run(2, 1).endOfLine().bytes(),
                .topRowData = RleWriter(K::Rle8).run(2, 2).endOfBitmap().bytes(),
                .bottomRow = lookUp(p16, {1, 1}),
                .topRow = lookUp(p16, {2, 2})};
    rle8.info.bitCount = 8;
    rle8.info.compression = kRle8;
    Coding rle4{.name = "rle4",
                .info = rle,
                .palette = p16,
                .bottomRowData = RleWriter(K::Rle4).run(2, 0x34).endOfLine().bytes(),
                .topRowData = RleWriter(K::Rle4).run(2, 0x56).endOfBitmap().bytes(),
                .bottomRow = lookUp(p16, {3, 4}),
                .topRow = lookUp(p16, {5, 6})};
    rle4.info.bitCount = 4;
    rle4.info.compression = kRle4;
    Coding rle24{.name = "rle24",
                 .info = os2,
                 .bottomRowData = RleWriter(K::Rle24).run(2, 0x112233).endOfLine().bytes(),
                 .topRowData = RleWriter(K::Rle24).run(2, 0x445566).endOfBitmap().bytes(),
                 .bottomRow = {opaque(0x112233), opaque(0x112233)},
                 .topRow = {opaque(0x445566), opaque(0x445566)}};
    rle24.info.bitCount = 24;
    rle24.info.compression = kRle24;
    // The zero bits that pad the bottom row's data to a byte are read as fill
    // bits before the top row's end-of-line code.
    Coding huffman{.name = "huffman1d",
                   .info = os2,
                   .palette = {kWhiteEntry, kBlackEntry},
                   .bottomRowData = HuffmanWriter().endOfLine().row({1, 1}).bytes(),
                   .topRowData = HuffmanWriter().alignedEndOfLine().row({0, 2}).bytes(),
                   .bottomRow = {opaque(kWhiteEntry), opaque(kBlackEntry)},
                   .topRow = {opaque(kBlackEntry), opaque(kBlackEntry)}};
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
    std::vector<std::uint32_t> expected =
        declared.endsBeforeTheTopRow ? std::vector<std::uint32_t>(kSide, kClear) : coding.topRow;
    expected.insert(expected.end(), coding.bottomRow.begin(), coding.bottomRow.end());
    return {.name = coding.name + "_image_size_" + declared.name,
            .file = file.write(),
            .width = kSide,
            .height = kSide,
            .pixels = std::move(expected),
            .monochrome = coding.info.bitCount == 1};
}

} // namespace

std::vector<DecodeCase> imageSizeCases()
{
    const DeclaredSize sizes[] = {
        {"before_the_top_row", true, [](std::uint32_t bottom, std::uint32_t) { return bottom; }},
        {"exact", false, [](std::uint32_t, std::uint32_t all) { return all; }},
        {"past_the_end_of_the_file", false,
         [](std::uint32_t, std::uint32_t all) { return all + kPastTheEnd; }},
        {"zero", false, [](std::uint32_t, std::uint32_t) { return 0u; }},
    };
    std::vector<DecodeCase> out;
    for (const Coding &coding : codings())
        for (const DeclaredSize &declared : sizes)
            out.push_back(make(coding, declared));
    return out;
}

} // namespace bmptest
