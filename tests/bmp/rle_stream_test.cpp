// The run-length decoders against a plain pixel-by-pixel reference, on
// random code streams: runs and absolute stretches of every length, cut at
// the row's end or not, deltas, early ends of line and of bitmap, and data
// cut anywhere. The canvas starts as garbage, so a pixel the decoder leaves
// unwritten, or a spilled write that nothing writes again, shows; guard
// pixels around it show a write outside it. Each stream ends where its
// memory does, before a page that cannot be read, so that a read past its
// end faults: the masked wide loads and stores are invisible to the address
// sanitizer.
#include "bmp/argb.h"
#include "bmp/rle.h"
#include "bmp_writer/rle_writer.h"
#include "distinct_palette.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using bmpwriter::RleWriter;
using Kind = RleWriter::Kind;

constexpr std::uint32_t kGuard = 0xDEADBEEF;
constexpr int kStreamsPerKind = 3000;
constexpr std::size_t kGuardPixels = 64; // on each side of the canvas: one block of wide stores

// Bytes that end where a readable mapping ends, with an unreadable page after it.
class BytesBeforeHole
{
public:
    explicit BytesBeforeHole(const std::vector<std::uint8_t> &bytes)
        : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
          size_((bytes.size() + page_ - 1) / page_ * page_ + page_)
    {
        void *map =
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            return;
        map_ = static_cast<std::uint8_t *>(map);
        std::uint8_t *const hole = map_ + size_ - page_;
        mprotect(hole, page_, PROT_NONE);
        if (!bytes.empty())
            std::memcpy(hole - bytes.size(), bytes.data(), bytes.size());
        bytes_ = {hole - bytes.size(), bytes.size()};
    }
    ~BytesBeforeHole()
    {
        if (map_)
            munmap(map_, size_);
    }
    BytesBeforeHole(const BytesBeforeHole &) = delete;
    BytesBeforeHole &operator=(const BytesBeforeHole &) = delete;

    bool mapped() const { return map_ != nullptr; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::size_t page_, size_;
    std::uint8_t *map_ = nullptr;
    std::span<const std::uint8_t> bytes_;
};

class Noise
{
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    // 0 <= value < bound
    std::uint32_t below(std::uint32_t bound)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>((state_ >> 33) % bound);
    }

private:
    std::uint64_t state_;
};

// The codes as the format describes them, one pixel at a time, onto a
// transparent canvas whose rows are in file order.
class Reference
{
public:
    Reference(Kind kind, std::uint32_t width, std::uint32_t height, const bmp::Palette &palette)
        : kind_(kind), width_(width), height_(height), palette_(palette),
          pixels_(std::size_t{width} * height, 0)
    {}

    void decode(const std::vector<std::uint8_t> &d)
    {
        std::size_t pos = 0;
        while (y_ < height_ && pos + 2 <= d.size()) {
            const std::uint32_t count = d[pos], code = d[pos + 1];
            if (count > 0) {
                const std::size_t runBytes = kind_ == Kind::Rle24 ? 3 : 1;
                if (pos + 1 + runBytes > d.size())
                    return;
                for (std::uint32_t i = 0; i < count; ++i)
                    put(runColour(d, pos + 1, i));
                pos += 1 + runBytes;
                continue;
            }
            pos += 2;
            if (code == 0) {
                x_ = 0;
                ++y_;
            } else if (code == 1) {
                return;
            } else if (code == 2) {
                if (pos + 2 > d.size())
                    return;
                x_ = std::min(x_ + d[pos], width_);
                y_ += d[pos + 1];
                pos += 2;
            } else {
                const std::size_t stored = storedBytes(code);
                for (std::uint32_t i = 0; i < code; ++i) {
                    if (!absolutePresent(d, pos, i))
                        return;
                    put(absoluteColour(d, pos, i));
                }
                if (pos + stored > d.size())
                    return;
                pos += stored + stored % 2;
            }
        }
    }

    // The canvas as the decoder lays it out.
    std::vector<std::uint32_t> image(bool topDown) const
    {
        std::vector<std::uint32_t> out(pixels_.size());
        for (std::uint32_t n = 0; n < height_; ++n) {
            const std::uint32_t y = topDown ? n : height_ - 1 - n;
            std::copy_n(pixels_.begin() + std::ptrdiff_t{n} * width_, width_,
                        out.begin() + std::ptrdiff_t{y} * width_);
        }
        return out;
    }

private:
    // A run or a stretch stops at the row's end.
    void put(std::uint32_t colour)
    {
        if (x_ < width_)
            pixels_[std::size_t{y_} * width_ + x_++] = colour;
    }
    static std::uint32_t bgr(const std::vector<std::uint8_t> &d, std::size_t at)
    {
        return bmp::kOpaque | std::uint32_t{d[at + 2]} << 16 | std::uint32_t{d[at + 1]} << 8 |
               d[at];
    }
    std::uint32_t runColour(const std::vector<std::uint8_t> &d, std::size_t at,
                            std::uint32_t i) const
    {
        switch (kind_) {
        case Kind::Rle8:
            return palette_[d[at]];
        case Kind::Rle4:
            return palette_[i % 2 ? d[at] & 15 : d[at] >> 4];
        default:
            return bgr(d, at);
        }
    }
    std::size_t storedBytes(std::uint32_t n) const
    {
        return kind_ == Kind::Rle8 ? n : kind_ == Kind::Rle4 ? (n + 1) / 2 : 3 * n;
    }
    bool absolutePresent(const std::vector<std::uint8_t> &d, std::size_t at, std::uint32_t i) const
    {
        switch (kind_) {
        case Kind::Rle8:
            return at + i < d.size();
        case Kind::Rle4:
            return at + i / 2 < d.size();
        default:
            return at + 3 * i + 3 <= d.size();
        }
    }
    std::uint32_t absoluteColour(const std::vector<std::uint8_t> &d, std::size_t at,
                                 std::uint32_t i) const
    {
        switch (kind_) {
        case Kind::Rle8:
            return palette_[d[at + i]];
        case Kind::Rle4:
            return palette_[i % 2 ? d[at + i / 2] & 15 : d[at + i / 2] >> 4];
        default:
            return bgr(d, at + 3 * i);
        }
    }

    Kind kind_;
    std::uint32_t width_, height_;
    const bmp::Palette &palette_;
    std::vector<std::uint32_t> pixels_;
    std::uint32_t x_ = 0, y_ = 0;
};

// Mostly short codes, as pictures hold them, some up to the longest.
std::uint32_t length(Noise &noise, std::uint32_t shortest)
{
    return noise.below(8) == 0 ? shortest + noise.below(256 - shortest)
                               : shortest + noise.below(40);
}

std::uint32_t value(Kind kind, Noise &noise)
{
    return kind == Kind::Rle24 ? noise.below(0x1000000) : noise.below(256);
}

std::vector<std::uint8_t> randomStream(Kind kind, Noise &noise)
{
    RleWriter out(kind);
    const std::uint32_t ops = 1 + noise.below(60);
    for (std::uint32_t op = 0; op < ops; ++op) {
        const std::uint32_t pick = noise.below(100);
        if (pick < 50) {
            out.run(static_cast<int>(length(noise, 1)), value(kind, noise));
        } else if (pick < 80) {
            std::vector<std::uint32_t> values(length(noise, 3));
            // RLE4 stores a stretch's indices as nibbles.
            for (std::uint32_t &v : values)
                v = kind == Kind::Rle4 ? noise.below(16) : value(kind, noise);
            out.literal(values);
        } else if (pick < 92) {
            out.endOfLine();
        } else if (pick < 98) {
            out.delta(static_cast<int>(noise.below(24)), static_cast<int>(noise.below(3)));
        } else {
            out.endOfBitmap();
        }
    }
    std::vector<std::uint8_t> bytes = out.bytes();
    if (noise.below(3) == 0)
        bytes.resize(noise.below(static_cast<std::uint32_t>(bytes.size()) + 1));
    return bytes;
}

void decode(Kind kind, bool plain, std::span<const std::uint8_t> bytes, const bmp::Palette &palette,
            const bmp::Canvas &canvas)
{
    switch (kind) {
    case Kind::Rle8:
        if (plain)
            bmp::decodeRle8Plain(bytes, palette, canvas);
        else
            bmp::decodeRle8(bytes, palette, canvas);
        break;
    case Kind::Rle4:
        if (plain)
            bmp::decodeRle4Plain(bytes, palette, canvas);
        else
            bmp::decodeRle4(bytes, palette, canvas);
        break;
    case Kind::Rle24:
        bmp::decodeRle24(bytes, canvas);
        break;
    }
}

struct KindCase
{
    const char *name;
    Kind kind;
    bool plain; // without the wider instructions the processor may have
};

const KindCase kKinds[] = {{"rle8", Kind::Rle8, false},
                           {"rle8 plain", Kind::Rle8, true},
                           {"rle4", Kind::Rle4, false},
                           {"rle4 plain", Kind::Rle4, true},
                           {"rle24", Kind::Rle24, false}};

TEST(RleStreams, RandomCodesDecodeAsThePixelByPixelReference)
{
    const bmp::Palette palette = bmptest::distinctPalette();
    for (const KindCase &kind : kKinds) {
        Noise noise(0x5EED + static_cast<std::uint32_t>(kind.kind));
        for (int n = 0; n < kStreamsPerKind; ++n) {
            const std::vector<std::uint8_t> bytes = randomStream(kind.kind, noise);
            // Narrow canvases cut most codes at the row's end; wide ones let
            // the longest runs and stretches through whole.
            const std::uint32_t width = 1 + noise.below(n % 2 ? 80 : 300);
            const std::uint32_t height = 1 + noise.below(6);
            const bool topDown = noise.below(2) != 0;
            Reference reference(kind.kind, width, height, palette);
            reference.decode(bytes);
            const std::vector<std::uint32_t> expected = reference.image(topDown);

            const BytesBeforeHole input(bytes);
            ASSERT_TRUE(input.mapped());
            std::vector<std::uint32_t> pixels(kGuardPixels + expected.size() + kGuardPixels,
                                              kGuard);
            const auto canvas = pixels.begin() + kGuardPixels;
            decode(kind.kind, kind.plain, input.bytes(), palette,
                   bmp::Canvas{&*canvas, width, height, topDown});
            const auto [got, want] =
                std::mismatch(canvas, canvas + std::ptrdiff_t(expected.size()), expected.begin());
            ASSERT_TRUE(got == canvas + std::ptrdiff_t(expected.size()))
                << kind.name << " stream " << n << " (" << bytes.size() << " bytes) on " << width
                << " x " << height << (topDown ? " top-down" : " bottom-up") << ": pixel "
                << (got - canvas) << " is " << std::hex << *got << ", not " << *want;
            ASSERT_TRUE(std::all_of(pixels.begin(), canvas, [](auto p) { return p == kGuard; }) &&
                        std::all_of(canvas + std::ptrdiff_t(expected.size()), pixels.end(),
                                    [](auto p) { return p == kGuard; }))
                << kind.name << " stream " << n << " wrote outside its " << width << " x " << height
                << " canvas";
        }
    }
}

} // namespace
