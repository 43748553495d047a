#include "bmp/rle.h"

#include "bmp/argb.h"
#include "bmp/colour_spans.h"
#include "bmp/indexed_rows.h"
#include "bmp/rle_masked.h"

#include <algorithm>
#include <cstring>

namespace bmp {
namespace {

// A run or an absolute stretch may write past its last pixel as far as
// `room` pixels (the rest of its row), since every pixel there is written
// again later: by the next code, or cleared at the row's end. The spilling
// loops below go in whole blocks, with no tail loop; near the row's end
// they fall back to the exact writes.
constexpr std::uint32_t kRunBlock = 8;   // pixels a spilling run writes at a time
constexpr std::uint32_t kIndexBlock = 8; // indices a spilling RLE8 copy reads at a time
constexpr std::uint32_t kLowNibble = 15;

constexpr std::uint32_t roundUp(std::uint32_t n, std::uint32_t block)
{
    return (n + block - 1) / block * block;
}

// Eight pixels of `four` repeated, up to `count` rounded up to eight.
inline void storeBlocks(std::uint32_t *dst, std::uint32_t count, const std::uint32_t (&four)[4])
{
    for (std::uint32_t x = 0; x < count; x += kRunBlock) {
        std::memcpy(dst + x, four, sizeof four);
        std::memcpy(dst + x + 4, four, sizeof four);
    }
}

// Each format says how its runs and absolute stretches are stored. `fill`
// and `copy` write `n` pixels and may write up to `room`; `copy` reads the
// stretch from `src`, which holds `available` bytes.
struct Rle8Pixels
{
    static constexpr unsigned kRunBytes = 1;
    const std::uint32_t *palette;

    static std::uint64_t absoluteBytes(std::uint32_t n) { return n; }
    static std::uint32_t pixelsIn(std::uint64_t bytes)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 255));
    }
    void fill(std::uint32_t *dst, std::uint32_t n, std::uint32_t room,
              const std::uint8_t *run) const
    {
        const std::uint32_t colour = palette[run[0]];
        const std::uint32_t four[4] = {colour, colour, colour, colour};
        if (roundUp(n, kRunBlock) <= room)
            storeBlocks(dst, n, four);
        else
            fillColour(dst, n, colour);
    }
    void copy(std::uint32_t *dst, std::uint32_t n, std::uint32_t room, const std::uint8_t *src,
              std::size_t available) const
    {
        // Whole blocks of indices, reading past the stretch's own bytes
        // only where the data goes on; every byte is an index of the table.
        const std::uint32_t blocks = roundUp(n, kIndexBlock);
        if (blocks > room || blocks > available) {
            expandIndices(src, dst, n, palette);
            return;
        }
        for (std::uint32_t x = 0; x < blocks; x += kIndexBlock) {
            std::uint8_t eight[kIndexBlock];
            std::memcpy(eight, src + x, sizeof eight);
            for (unsigned i = 0; i < kIndexBlock; i += 2)
                storePair(dst + x + i, palette[eight[i]], palette[eight[i + 1]]);
        }
    }
};

// Both pixels of every byte of 4-bit indices, high nibble first: a run and
// an absolute stretch then take one look-up per two pixels.
using NibblePairs = std::array<std::array<std::uint32_t, 2>, 256>;

NibblePairs nibblePairs(const Palette &palette)
{
    NibblePairs pairs;
    for (std::uint32_t byte = 0; byte < pairs.size(); ++byte)
        pairs[byte] = {palette[byte >> 4], palette[byte & kLowNibble]};
    return pairs;
}

struct Rle4Pixels
{
    static constexpr unsigned kRunBytes = 1;
    const NibblePairs &pairs;

    static std::uint64_t absoluteBytes(std::uint32_t n) { return (std::uint64_t{n} + 1) / 2; }
    static std::uint32_t pixelsIn(std::uint64_t bytes)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes * 2, 255));
    }
    // A run alternates the colours of the byte's high and low nibbles.
    void fill(std::uint32_t *dst, std::uint32_t n, std::uint32_t room,
              const std::uint8_t *run) const
    {
        const auto &[first, second] = pairs[run[0]];
        const std::uint32_t four[4] = {first, second, first, second};
        if (roundUp(n, kRunBlock) <= room)
            storeBlocks(dst, n, four);
        else
            fillAlternating(dst, n, first, second);
    }
    // Two pixels a byte; an odd count may write the second pixel of its
    // last byte where there is room.
    void copy(std::uint32_t *dst, std::uint32_t n, std::uint32_t room, const std::uint8_t *src,
              std::size_t) const
    {
        const std::uint32_t whole = roundUp(n, 2) <= room ? roundUp(n, 2) : n & ~1u;
        for (std::uint32_t x = 0; x < whole; x += 2)
            std::memcpy(dst + x, pairs[src[x / 2]].data(), 2 * sizeof(std::uint32_t));
        if (whole < n)
            dst[whole] = pairs[src[whole / 2]][0];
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
    void fill(std::uint32_t *dst, std::uint32_t n, std::uint32_t room,
              const std::uint8_t *run) const
    {
        fillColourWithin(dst, n, room, opaqueFromBgr(run));
    }
    void copy(std::uint32_t *dst, std::uint32_t n, std::uint32_t, const std::uint8_t *src,
              std::size_t) const
    {
        for (std::uint32_t i = 0; i < n; ++i)
            dst[i] = opaqueFromBgr(src + 3 * i);
    }
};

void clear(std::uint32_t *pixels, std::uint32_t count)
{
    std::fill_n(pixels, count, 0u);
}

// The codes only ever move forward in file order, so the pixels they skip
// lie between the end of one write and the start of the next: each is
// cleared where the codes skip it (a delta, an end of line, the end of the
// data), so that every pixel is written once, where clearing the canvas
// first writes it twice. Every pass of the loop consumes at least two bytes,
// so its length is bound by the input; what it writes is bound by the canvas.
template <class Pixels>
void decodeRle(std::span<const std::uint8_t> data, const Pixels &pixels, const Canvas &canvas)
{
    const std::uint8_t *const bytes = data.data();
    const std::size_t size = data.size();
    // Kept apart from the canvas, whose fields the pixel stores could alias.
    const std::uint32_t width = canvas.width, height = canvas.height;
    const bool topDown = canvas.topDown;
    std::uint32_t *const pixelsStart = canvas.pixels;
    const auto fileRow = [=](std::uint32_t n) {
        return pixelsStart + std::uint64_t{topDown ? n : height - 1 - n} * width;
    };
    std::size_t pos = 0;
    std::uint32_t y = 0; // rows in file order: those before y are written
    std::uint32_t x = 0; // and the pixels of row y before x
    std::uint32_t *row = fileRow(0);
    // Ends row y, clears `rows` - 1 rows after it, and starts the next.
    const auto nextRows = [&](std::uint32_t rows) {
        clear(row + x, width - x);
        for (std::uint32_t skipped = 1; skipped < rows && y + skipped < height; ++skipped)
            clear(fileRow(y + skipped), width);
        y += rows;
        x = 0;
        if (y < height)
            row = fileRow(y);
    };
    while (size - pos >= 2) {
        const std::uint32_t count = bytes[pos];
        const std::uint32_t code = bytes[pos + 1];
        if (count > 0) {
            if (size - pos < 1 + Pixels::kRunBytes)
                break;
            const std::uint32_t room = width - x;
            const std::uint32_t n = std::min(count, room);
            pixels.fill(row + x, n, room, bytes + pos + 1);
            x += n;
            pos += 1 + Pixels::kRunBytes;
            continue;
        }
        pos += 2;
        if (code > 2) { // absolute: `code` pixels stored one by one, padded to 16 bits
            const std::uint64_t stored = Pixels::absoluteBytes(code);
            const std::size_t available = size - pos;
            const std::uint32_t room = width - x;
            const std::uint32_t n = std::min(code, room);
            const std::uint32_t written = std::min(n, Pixels::pixelsIn(available));
            pixels.copy(row + x, written, room, bytes + pos, available);
            if (stored > available) {
                x += written;
                break;
            }
            x += n;
            pos = std::min<std::size_t>(pos + stored + (stored & 1), size);
            continue;
        }
        if (code == 1) // end of bitmap
            break;
        if (code == 0) { // end of line
            nextRows(1);
            if (y >= height)
                return;
            continue;
        }
        // delta: right and up (further on in file order)
        if (size - pos < 2)
            break;
        const std::uint32_t right = bytes[pos], up = bytes[pos + 1];
        pos += 2;
        if (up > 0) {
            const std::uint32_t from = x;
            nextRows(up);
            if (y >= height)
                return;
            x = std::min(from + right, width);
            clear(row, x);
        } else {
            const std::uint32_t to = std::min(x + right, width);
            clear(row + x, to - x);
            x = to;
        }
    }
    // The data ends here: the rest of the canvas stays transparent.
    nextRows(height - y);
}

} // namespace

void decodeRle8(std::span<const std::uint8_t> data, const Palette &palette, const Canvas &canvas)
{
#if defined(BMP_HAS_MASKED_RLE)
    if (permuteSupported()) {
        decodeRle8Masked(data, palette, canvas);
        return;
    }
#endif
    decodeRle8Plain(data, palette, canvas);
}

void decodeRle8Plain(std::span<const std::uint8_t> data, const Palette &palette,
                     const Canvas &canvas)
{
    decodeRle(data, Rle8Pixels{palette.data()}, canvas);
}

void decodeRle4(std::span<const std::uint8_t> data, const Palette &palette, const Canvas &canvas)
{
#if defined(BMP_HAS_MASKED_RLE)
    if (permuteSupported()) {
        decodeRle4Masked(data, palette, canvas);
        return;
    }
#endif
    decodeRle4Plain(data, palette, canvas);
}

void decodeRle4Plain(std::span<const std::uint8_t> data, const Palette &palette,
                     const Canvas &canvas)
{
    const NibblePairs pairs = nibblePairs(palette);
    decodeRle(data, Rle4Pixels{pairs}, canvas);
}

void decodeRle24(std::span<const std::uint8_t> data, const Canvas &canvas)
{
    decodeRle(data, Rle24Pixels{}, canvas);
}

} // namespace bmp
