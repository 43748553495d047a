#include "bmp/rle.h"

#include "bmp/argb.h"
#include "bmp/colour_spans.h"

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
    void fill(std::uint32_t *dst, std::uint32_t n, std::uint32_t room,
              const std::uint8_t *run) const
    {
        fillColourWithin(dst, n, room, palette[run[0]]);
    }
    void copy(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *src) const
    {
        expandIndices(src, dst, n, palette);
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
    void fill(std::uint32_t *dst, std::uint32_t n, std::uint32_t room,
              const std::uint8_t *run) const
    {
        fillAlternatingWithin(dst, n, room, palette[run[0] >> 4], palette[run[0] & 15]);
    }
    void copy(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *src) const
    {
        expandNibbles(src, dst, n, palette);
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
    void copy(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *src) const
    {
        for (std::uint32_t i = 0; i < n; ++i)
            dst[i] = opaqueFromBgr(src + 3 * i);
    }
};

// The codes only ever move forward in file order, so the pixels they skip lie
// between the end of one write and the start of the next. Clearing just those
// writes every pixel once, where clearing the canvas first writes it twice.
class Cursor
{
public:
    explicit Cursor(const Canvas &canvas) : canvas_(canvas) {}

    // The n pixels from (x, row y in file order) on, the skipped ones before them cleared.
    std::uint32_t *write(std::uint32_t x, std::uint32_t y, std::uint32_t n)
    {
        clearTo(x, y);
        x_ = x + n;
        return canvas_.fileRow(y) + x;
    }
    void clearToEnd() { clearTo(0, canvas_.height); }

private:
    void clearTo(std::uint32_t x, std::uint32_t y)
    {
        for (; y_ < y && y_ < canvas_.height; ++y_, x_ = 0) {
            std::uint32_t *row = canvas_.fileRow(y_);
            std::fill(row + x_, row + canvas_.width, 0u);
        }
        if (y_ < canvas_.height && x > x_) {
            std::uint32_t *row = canvas_.fileRow(y_);
            std::fill(row + x_, row + x, 0u);
            x_ = x;
        }
    }

    // A copy: the pixels written through it could otherwise alias its fields.
    const Canvas canvas_;
    std::uint32_t x_ = 0, y_ = 0; // every pixel before this one is written
};

// Every pass of the loop consumes at least two bytes, so its length is bound
// by the input; what it writes is bound by the canvas.
template <class Pixels>
void decodeCodes(std::span<const std::uint8_t> data, const Pixels &pixels, const Canvas &canvas,
                 Cursor &cursor)
{
    const std::uint8_t *const bytes = data.data();
    const std::size_t size = data.size();
    // Kept apart from the canvas, whose fields the pixel stores could alias.
    const std::uint32_t width = canvas.width, height = canvas.height;
    std::size_t pos = 0;
    std::uint32_t x = 0, y = 0; // y counts rows in file order
    while (y < height && size - pos >= 2) {
        const std::uint32_t count = bytes[pos];
        const std::uint32_t code = bytes[pos + 1];
        if (count > 0) {
            if (size - pos < 1 + Pixels::kRunBytes)
                return;
            const std::uint32_t n = std::min(count, width - x);
            // The rest of the row is written again after the run, so the
            // run may spill into it.
            pixels.fill(cursor.write(x, y, n), n, width - x, bytes + pos + 1);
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
            x = std::min(x + bytes[pos], width);
            y += bytes[pos + 1];
            pos += 2;
            break;
        default: { // absolute: `code` pixels stored one by one, padded to 16 bits
            const std::uint64_t stored = Pixels::absoluteBytes(code);
            const std::size_t available = size - pos;
            const std::uint32_t present = std::min(code, Pixels::pixelsIn(available));
            const std::uint32_t n = std::min(code, width - x);
            const std::uint32_t written = std::min(n, present);
            pixels.copy(cursor.write(x, y, written), written, bytes + pos);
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

template <class Pixels>
void decodeRle(std::span<const std::uint8_t> data, const Pixels &pixels, const Canvas &canvas)
{
    Cursor cursor(canvas);
    decodeCodes(data, pixels, canvas, cursor);
    cursor.clearToEnd();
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
