#include "bmp/rle_masked.h"

#if defined(BMP_HAS_MASKED_RLE)

#include "bmp/permute_lookup.h"

#include <algorithm>

namespace bmp {
namespace {

constexpr std::uint32_t kVector = 16; // pixels of one 512-bit store
constexpr __mmask16 kAll = 0xFFFF;

BMP_PERMUTE_TARGET inline __mmask64 firstOf64(std::uint32_t n)
{
    return n >= kPermuteBlock ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
}

BMP_PERMUTE_TARGET inline __mmask16 firstOf16(std::uint32_t n)
{
    return n >= kVector ? kAll : static_cast<__mmask16>((1u << n) - 1);
}

// `n` pixels of a pattern that repeats every 16 pixels (one colour, or two
// alternating), not one more: a masked store for every 16 or fewer, the
// first with no branch before it, so that a run of up to 16 pixels takes one
// store, and one of a multiple of 16 no empty store after its last.
BMP_PERMUTE_TARGET inline void storeRun(std::uint32_t *dst, std::uint32_t n, __m512i pattern)
{
    _mm512_mask_storeu_epi32(dst, firstOf16(n), pattern);
    for (std::uint32_t k = kVector; k < n; k += kVector)
        _mm512_mask_storeu_epi32(dst + k, firstOf16(n - k), pattern);
}

BMP_PERMUTE_TARGET inline void clear(std::uint32_t *pixels, std::uint32_t count)
{
    storeRun(pixels, count, _mm512_setzero_si512());
}

struct Rle8Masked
{
    const std::uint32_t *palette;
    PermuteTable table;

    static std::uint32_t pixelsIn(std::uint64_t bytes)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 255));
    }
    static std::uint64_t absoluteBytes(std::uint32_t n) { return n; }
    BMP_PERMUTE_TARGET void fill(std::uint32_t *dst, std::uint32_t n, std::uint8_t run) const
    {
        storeRun(dst, n, _mm512_set1_epi32(static_cast<int>(palette[run])));
    }
    BMP_PERMUTE_TARGET void copy(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *src) const
    {
        for (std::uint32_t x = 0; x < n; x += kPermuteBlock)
            lookUpBlock(table, src + x, dst + x, n - x);
    }
};

// In each pixel's 32-bit lane, what moves the index down to its lowest four
// bits: 4 for a high nibble, the first pixel's of a byte; 0 for a low one.
BMP_PERMUTE_TARGET inline __m512i nibbleShifts()
{
    return _mm512_set_epi32(0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4, 0, 4);
}

struct Rle4Masked
{
    __m512i colours; // the sixteen entries an index of 4 bits reaches

    static std::uint32_t pixelsIn(std::uint64_t bytes)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes * 2, 255));
    }
    static std::uint64_t absoluteBytes(std::uint32_t n) { return (std::uint64_t{n} + 1) / 2; }
    // A run alternates the colours of the byte's high and low nibbles: the
    // byte in every lane, looked up as a stretch's pixels are, which is
    // quicker than putting the two colours together in general registers.
    BMP_PERMUTE_TARGET void fill(std::uint32_t *dst, std::uint32_t n, std::uint8_t run) const
    {
        // The zero-masking forms: the plain ones read an undefined register.
        const __m512i indices =
            _mm512_maskz_srlv_epi32(kAll, _mm512_set1_epi8(static_cast<char>(run)), nibbleShifts());
        storeRun(dst, n, _mm512_maskz_permutexvar_epi32(kAll, indices, colours));
    }
    // Sixteen pixels from eight bytes at a time: each 32-bit lane takes the
    // byte of its pixel, moved down by 4 for a high nibble; the permute that
    // looks the pixel up reads only the lane's low four bits.
    BMP_PERMUTE_TARGET void copy(std::uint32_t *dst, std::uint32_t n, const std::uint8_t *src) const
    {
        const __m512i spread =
            _mm512_set_epi8(7, 7, 7, 7, 7, 7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 5, 5, 5, 5, 5, 5,
                            4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2,
                            1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0);
        const __m512i nibble = nibbleShifts();
        for (std::uint32_t x = 0; x < n; x += kPermuteBlock) {
            const std::uint32_t block = std::min(n - x, kPermuteBlock);
            const __mmask64 present = firstOf64(block);
            // The bytes of the pixels present: two pixels a byte, rounded up.
            const __m512i packed = _mm512_maskz_loadu_epi8(firstOf64((block + 1) / 2), src + x / 2);
            for (std::uint32_t k = 0; k < block; k += kVector) {
                const __m512i eight = _mm512_add_epi8(spread, _mm512_set1_epi8(k / 2));
                // The zero-masking forms: the plain ones read an undefined register.
                const __m512i indices = _mm512_maskz_srlv_epi32(
                    kAll, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, eight, packed), nibble);
                _mm512_mask_storeu_epi32(dst + x + k, static_cast<__mmask16>(present >> k),
                                         _mm512_maskz_permutexvar_epi32(kAll, indices, colours));
            }
        }
    }
};

// The walk over the codes is the plain decoder's (see rle.cpp): the pixels
// the codes skip are cleared where they are skipped, so that every pixel is
// written once, and every pass consumes at least two bytes.
template <class Pixels>
BMP_PERMUTE_TARGET void decodeMasked(std::span<const std::uint8_t> data, const Pixels &pixels,
                                     const Canvas &canvas)
{
    const std::uint8_t *const bytes = data.data();
    const std::size_t size = data.size();
    const std::uint32_t width = canvas.width, height = canvas.height;
    const bool topDown = canvas.topDown;
    std::uint32_t *const pixelsStart = canvas.pixels;
    const auto fileRow = [=](std::uint32_t n) {
        return pixelsStart + std::uint64_t{topDown ? n : height - 1 - n} * width;
    };
    std::size_t pos = 0;
    std::uint32_t y = 0;
    std::uint32_t x = 0;
    std::uint32_t *row = fileRow(0);
    const auto nextRows = [&](std::uint32_t rows) {
        // Most rows end where their codes do, and even an empty clear is a
        // call and a store.
        if (x < width)
            clear(row + x, width - x);
        for (std::uint32_t skipped = 1; skipped < rows && y + skipped < height; ++skipped)
            clear(fileRow(y + skipped), width);
        y += rows;
        x = 0;
        if (y < height)
            row = fileRow(y);
    };
    // pos may pass the end by one, where a stretch's padding byte is missing,
    // and is not clamped: the clamp lengthened the chain from one code's
    // position to the next one's (the plain walk keeps it; there, dropping
    // it was no quicker).
    while (pos + 2 <= size) {
        const std::uint32_t count = bytes[pos];
        const std::uint32_t code = bytes[pos + 1];
        if (count > 0) {
            const std::uint32_t n = std::min(count, width - x);
            pixels.fill(row + x, n, static_cast<std::uint8_t>(code));
            x += n;
            pos += 2;
            continue;
        }
        pos += 2;
        if (code > 2) { // absolute: `code` pixels stored one by one, padded to 16 bits
            const std::uint64_t stored = Pixels::absoluteBytes(code);
            const std::size_t available = size - pos;
            const std::uint32_t n = std::min(code, width - x);
            const std::uint32_t written = std::min(n, Pixels::pixelsIn(available));
            pixels.copy(row + x, written, bytes + pos);
            if (stored > available) {
                x += written;
                break;
            }
            x += n;
            pos += stored + (stored & 1);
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
    nextRows(height - y);
}

} // namespace

BMP_PERMUTE_TARGET void decodeRle8Masked(std::span<const std::uint8_t> data, const Palette &palette,
                                         const Canvas &canvas)
{
    decodeMasked(data, Rle8Masked{palette.data(), permuteTable(palette)}, canvas);
}

BMP_PERMUTE_TARGET void decodeRle4Masked(std::span<const std::uint8_t> data, const Palette &palette,
                                         const Canvas &canvas)
{
    decodeMasked(data, Rle4Masked{_mm512_loadu_si512(palette.data())}, canvas);
}

} // namespace bmp

#endif
