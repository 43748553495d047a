// What the headers tell before the rest of a file is read: decoding only the
// bytes they name gives what decoding the whole file gives, a file that is not
// a BMP is refused from its first bytes, and bytes after uncompressed rows are
// not counted.
#include "bmp/extent.h"
#include "fixtures.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace bmptest {
namespace {

bmp::ExtentResult measureFile(const Bytes &file, std::uint64_t fileSize)
{
    const std::size_t head = std::min<std::size_t>(file.size(), bmp::kHeadSize);
    return bmp::measure({file.data(), head}, fileSize);
}

void expectSameResult(const bmp::Result &part, const bmp::Result &whole)
{
    ASSERT_EQ(part.ok, whole.ok);
    EXPECT_EQ(part.kind, whole.kind);
    EXPECT_EQ(part.error, whole.error);
    const bmp::Image &a = part.image;
    const bmp::Image &b = whole.image;
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(a.monochrome, b.monochrome);
    EXPECT_EQ(a.iccProfile, b.iccProfile);
    EXPECT_EQ(a.embedded, b.embedded);
    EXPECT_EQ(a.embeddedStream, b.embeddedStream);
    ASSERT_EQ(a.pixels == nullptr, b.pixels == nullptr);
    if (a.pixels != nullptr) {
        EXPECT_TRUE(std::equal(a.pixels.get(), a.pixels.get() + std::size_t{a.width} * a.height,
                               b.pixels.get()));
    }
}

std::vector<Bytes> everyFixtureFile()
{
    std::vector<Bytes> files;
    for (const auto &cases : {allDecodeCases(), longPictureCases()})
        for (const DecodeCase &c : cases)
            files.push_back(c.file);
    for (const InvalidCase &c : invalidCases())
        files.push_back(c.file);
    return files;
}

TEST(Extent, DecodingTheBytesItNamesGivesWhatTheWholeFileGives)
{
    for (const Bytes &file : everyFixtureFile()) {
        const bmp::Result whole = bmp::decode(file);
        const bmp::ExtentResult measured = measureFile(file, file.size());
        if (!measured.ok) {
            EXPECT_FALSE(whole.ok);
            EXPECT_EQ(measured.kind, whole.kind);
            EXPECT_EQ(measured.error, whole.error);
            continue;
        }
        ASSERT_LE(measured.extent.bytes, file.size());
        SCOPED_TRACE(whole.error);
        expectSameResult(bmp::decode({file.data(), measured.extent.bytes}), whole);
        if (whole.ok) {
            EXPECT_EQ(measured.extent.width, whole.image.width);
            EXPECT_EQ(measured.extent.height, whole.image.height);
            EXPECT_EQ(measured.extent.embedded, whole.image.embedded);
        }
    }
}

// A file of many bytes with a picture of few: only the picture is counted
// when the headers say where it ends.
TEST(Extent, LeavesOutWhatFollowsUncompressedRows)
{
    constexpr std::uint64_t kHugeFile = 1ull << 30;
    BmpFile plain;
    plain.info.width = 3;
    plain.info.height = 2;
    plain.pixels = Bytes(12 * 2, 0x40); // two rows of 9 bytes, padded to 12
    const bmp::ExtentResult measured = measureFile(plain.write(), kHugeFile);
    ASSERT_TRUE(measured.ok) << measured.error;
    EXPECT_EQ(measured.extent.bytes, plain.naturalPixelOffset() + 24);
}

// The image size of compressed data is often too small, so whatever it says
// such data is read to the end of the file.
TEST(Extent, CountsCompressedDataToTheEndOfTheFile)
{
    constexpr std::uint64_t kLargeFile = 1ull << 20;
    for (const std::uint32_t declared : {0u, 1u, 6u, 1000u, 0xFFFFFFFFu}) {
        BmpFile rle;
        rle.info.width = 4;
        rle.info.height = 1;
        rle.info.bitCount = 8;
        rle.info.compression = kRle8;
        rle.info.imageSize = declared;
        rle.info.colorsUsed = 1;
        rle.palette = {0x102030};
        rle.pixels = {4, 0, 0, 1, 0, 1}; // a run of four, end of bitmap
        const bmp::ExtentResult measured = measureFile(rle.write(), kLargeFile);
        ASSERT_TRUE(measured.ok) << measured.error;
        EXPECT_EQ(measured.extent.bytes, kLargeFile) << "declared " << declared;
    }
}

TEST(Extent, RefusesAFileThatIsNotABmpFromItsFirstBytes)
{
    constexpr std::uint64_t kHugeFile = 1ull << 30;
    const Bytes zeros(bmp::kHeadSize, 0);
    const bmp::ExtentResult measured = bmp::measure(zeros, kHugeFile);
    EXPECT_FALSE(measured.ok);
    EXPECT_EQ(measured.kind, bmp::ReasonKind::Header);
    EXPECT_EQ(measured.error, bmp::decode(zeros).error);
}

TEST(Extent, RefusesAFileBeyondTheSizeLimitFromItsFirstBytes)
{
    BmpFile small;
    small.pixels = Bytes(4, 0);
    const bmp::ExtentResult measured = measureFile(small.write(), bmp::kMaxFileSize + 1);
    EXPECT_FALSE(measured.ok);
    EXPECT_EQ(measured.kind, bmp::ReasonKind::Budget);
}

} // namespace
} // namespace bmptest
