// Pictures one pixel high or wide whose long side is far beyond what a
// display can show at once: the decoder bounds pictures by their pixel count
// only. Kept out of the main table because every prefix of a file this long
// would take too long to try.
#include "fixtures.h"
#include "rle_writer.h"

namespace bmptest {

namespace {

// Each run of this many pixels has an index of its own.
constexpr std::uint64_t kStripe = 250;
constexpr int kLongestRun = 255;

struct Shape
{
    int width, height;
};

// Top row first.
std::vector<std::uint64_t> stripes(std::uint64_t count)
{
    std::vector<std::uint64_t> indexes(count);
    for (std::uint64_t p = 0; p < count; ++p)
        indexes[p] = p / kStripe % palette256().size();
    return indexes;
}

// Rows bottom first, each as runs of equal indexes, ended by an end of line.
Bytes rle8(const std::vector<std::uint64_t> &indexes, int width, int height)
{
    RleWriter out(RleWriter::Kind::Rle8);
    for (int y = height - 1; y >= 0; --y) {
        const auto row = indexes.begin() + std::int64_t{y} * width;
        for (int x = 0; x < width;) {
            int n = 1;
            while (x + n < width && n < kLongestRun && row[x + n] == row[x])
                ++n;
            out.run(n, static_cast<std::uint32_t>(row[x]));
            x += n;
        }
        out.endOfLine();
    }
    return out.endOfBitmap().bytes();
}

DecodeCase make(const Shape &shape, std::uint32_t compression)
{
    const std::vector<std::uint64_t> indexes =
        stripes(std::uint64_t(shape.width) * std::uint64_t(shape.height));
    BmpFile file;
    file.info = {.size = 40,
                 .width = shape.width,
                 .height = shape.height,
                 .bitCount = 8,
                 .compression = compression};
    file.palette = palette256();
    file.pixels = compression == kRle8 ? rle8(indexes, shape.width, shape.height)
                                       : packImage(8, shape.width, indexes);
    const std::string kind = compression == kRle8 ? "rle8_" : "bpp8_";
    return {.name = kind + std::to_string(shape.width) + "x" + std::to_string(shape.height),
            .file = file.write(),
            .width = static_cast<std::uint32_t>(shape.width),
            .height = static_cast<std::uint32_t>(shape.height),
            .pixels = lookUp(palette256(), indexes)};
}

} // namespace

std::vector<DecodeCase> longPictureCases()
{
    std::vector<DecodeCase> cases;
    for (const Shape shape : {Shape{64000, 1}, Shape{1, 64000}, Shape{100000, 1}, Shape{1, 100000}})
        for (std::uint32_t compression : {kRgb, kRle8})
            cases.push_back(make(shape, compression));
    return cases;
}

} // namespace bmptest
