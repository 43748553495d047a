#include "bmp/rle.h"

#include "bmp/argb.h"

#include <algorithm>

namespace bmp {
namespace {

// Each format says how its runs and absolute stretches are stored.
struct Rle8Pixels
{
    static constexpr unsigned kRunBytes = 1;
    const std::uint32_t *palette;

    static std::uint64_t absoluteBytes(std::uint32_t n) { return n; }
    static std::uint32_t pixelsIn(std::uint64_t bytes) { return static_cast<std::uint32_t>(bytes); }
    void fill(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *run) const
    {
        std::fill_n(dst, n, palette[run[0]]);
    }
    void copy(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *src) const
    {
        for (std::uint32_t i = 0; i < n; ++i)
            dst[i] = palette[src[i]];
    }
};

struct Rle4Pixels
{
    static constexpr unsigned kRunBytes = 1;
    const std::uint32_t *palette;

    static std::uint64_t absoluteBytes(std::uint32_t n) { return (std::uint64_t{n} + 1) / 2; }
    static std::uint32_t pixelsIn(std::uint64_t bytes)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes * 2, 255));
    }
    // A run alternates the colours of the byte's high and low nibbles.
    void fill(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *run) const
    {
        const std::uint32_t colours[2] = {palette[run[0] >> 4], palette[run[0] & 15]};
        for (std::uint32_t i = 0; i < n; ++i)
            dst[i] = colours[i & 1];
    }
    void copy(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *src) const
    {
        for (std::uint32_t i = 0; i < n; ++i)
            dst[i] = palette[(i & 1) ? (src[i / 2] & 15) : (src[i / 2] >> 4)];
    }
};

struct Rle24Pixels
{
    static constexpr unsigned kRunBytes = 3;

    static std::uint64_t absoluteBytes(std::uint32_t n) { return std::uint64_t{n} * 3; }
    static std::uint32_t pixelsIn(std::uint64_t bytes)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes / 3, 255));
    }
    void fill(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *run) const
    {
        std::fill_n(dst, n, opaqueFromBgr(run));
    }
    void copy(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *src) const
    {
        for (std::uint32_t i = 0; i < n; ++i)
            dst[i] = opaqueFromBgr(src + 3 * i);
    }
};

// Every pass of the loop consumes at least two bytes, so its length is bound
// by the input; what it writes is bound by the canvas.
template <class Pixels>
void decodeRle(std::span<const std::uint8_t> data, const Pixels &pixels, const Canvas &canvas)
{
    const std::uint8_t *const bytes = data.data();
    const std::size_t size = data.size();
    std::size_t pos = 0;
    std::uint32_t x = 0, y = 0; // y counts rows in file order
    while (y < canvas.height && size - pos >= 2) {
        const std::uint32_t count = bytes[pos];
        const std::uint32_t code = bytes[pos + 1];
        if (count > 0) {
            if (size - pos < 1 + Pixels::kRunBytes)
                return;
            const std::uint32_t n = std::min(count, canvas.width - x);
            pixels.fill(canvas.fileRow(y) + x, n, bytes + pos + 1);
            x += n;
            pos += 1 + Pixels::kRunBytes;
            continue;
        }
        pos += 2;
        switch (code) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta: right and up (further on in file order)
            if (size - pos < 2)
                return;
            x = std::min(x + bytes[pos], canvas.width);
            y += bytes[pos + 1];
            pos += 2;
            break;
        default: { // absolute: `code` pixels stored one by one, padded to 16 bits
            const std::uint64_t stored = Pixels::absoluteBytes(code);
            const std::size_t available = size - pos;
            const std::uint32_t present = std::min(code, Pixels::pixelsIn(available));
            const std::uint32_t n = std::min(code, canvas.width - x);
            pixels.copy(canvas.fileRow(y) + x, std::min(n, present), bytes + pos);
            if (stored > available)
                return;
            x += n;
            pos += static_cast<std::size_t>(stored + (stored & 1));
            pos = std::min(pos, size);
            break;
        }
        }
    }
}

} // namespace

void decodeRle8(std::span<const std::uint8_t> data, const Palette &palette, const Canvas &canvas)
{
    decodeRle(data, Rle8Pixels{palette.data()}, canvas);
}

void decodeRle4(std::span<const std::uint8_t> data, const Palette &palette, const Canvas &canvas)
{
    decodeRle(data, Rle4Pixels{palette.data()}, canvas);
}

void decodeRle24(std::span<const std::uint8_t> data, const Canvas &canvas)
{
    decodeRle(data, Rle24Pixels{}, canvas);
}

} // namespace bmp
