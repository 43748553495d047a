#include "bmp/bgr24_rows.h"

#include "bmp/argb.h"
#include "bmp/byte_reader.h"

#if defined(BMP_HAS_BGR24_SHUFFLE)
#include <immintrin.h>
#endif

namespace bmp {

void bgr24Plain(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst,
                std::uint32_t count, const RowContext &)
{
    std::uint32_t x = 0;
    // Four pixels from three little-endian words: B0G0R0B1 G1R1B2G2 R2B3G3R3.
    for (; x + 4 <= count; x += 4, src += 12) {
        const std::uint32_t w0 = loadLe32(src);
        const std::uint32_t w1 = loadLe32(src + 4);
        const std::uint32_t w2 = loadLe32(src + 8);
        dst[x] = kOpaque | w0;
        dst[x + 1] = kOpaque | (w0 >> 24) | (w1 << 8);
        dst[x + 2] = kOpaque | (w1 >> 16) | (w2 << 16);
        dst[x + 3] = kOpaque | (w2 >> 8);
    }
    for (; x < count; ++x, src += 3)
        dst[x] = opaqueFromBgr(src);
}

#if defined(BMP_HAS_BGR24_SHUFFLE)

namespace {

// Spreads the 12 bytes of four pixels from byte `first` on into four 32-bit
// lanes; the fourth byte of each lane comes out 0 (an index with the top bit set).
__m128i spreadFrom(char first)
{
    constexpr char kNone = char(0x80);
    return _mm_setr_epi8(first, char(first + 1), char(first + 2), kNone, char(first + 3),
                         char(first + 4), char(first + 5), kNone, char(first + 6), char(first + 7),
                         char(first + 8), kNone, char(first + 9), char(first + 10),
                         char(first + 11), kNone);
}

} // namespace

// Sixteen pixels at a time: three 16-byte loads hold exactly their 48 bytes,
// so the loop never reads past the pixels it converts.
__attribute__((target("ssse3"))) void bgr24Shuffle(const std::uint8_t *src, std::uint32_t *dst,
                                                   std::uint32_t count, const RowContext &context)
{
    constexpr std::uint32_t kPixels = 16, kBytes = 3 * kPixels;
    const __m128i spreadLow = spreadFrom(0);
    const __m128i spreadHigh = spreadFrom(4);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    std::uint32_t x = 0;
    for (; x + kPixels <= count; x += kPixels, src += kBytes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 32));
        const __m128i p0 = _mm_shuffle_epi8(a, spreadLow);                         // bytes 0..11
        const __m128i p1 = _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spreadLow); // 12..23
        const __m128i p2 = _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spreadLow);  // 24..35
        const __m128i p3 = _mm_shuffle_epi8(c, spreadHigh);                        // 36..47
        auto *out = reinterpret_cast<__m128i *>(dst + x);
        _mm_storeu_si128(out, _mm_or_si128(p0, opaque));
        _mm_storeu_si128(out + 1, _mm_or_si128(p1, opaque));
        _mm_storeu_si128(out + 2, _mm_or_si128(p2, opaque));
        _mm_storeu_si128(out + 3, _mm_or_si128(p3, opaque));
    }
    bgr24Plain(src, dst + x, count - x, context);
}

bool shuffleSupported()
{
    return __builtin_cpu_supports("ssse3");
}

RowFunction bgr24Best()
{
    return shuffleSupported() ? bgr24Shuffle : bgr24Plain;
}

#else

RowFunction bgr24Best()
{
    return bgr24Plain;
}

#endif

} // namespace bmp
