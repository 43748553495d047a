#include "bmp/shuffle_rows.h"

#include "bmp/argb.h"
#include "bmp/byte_reader.h"
#include "bmp/streaming.h"

#include <algorithm>

#if defined(BMP_HAS_SHUFFLE)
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

#if defined(BMP_HAS_SHUFFLE)

namespace {

// A shuffle index that gives a 0 byte (its top bit set).
constexpr char kNoByte = char(0x80);

// Spreads the 12 bytes of four pixels from byte `first` on into four 32-bit
// lanes; the fourth byte of each lane comes out 0.
__m128i spreadFrom(char first)
{
    return _mm_setr_epi8(first, char(first + 1), char(first + 2), kNoByte, char(first + 3),
                         char(first + 4), char(first + 5), kNoByte, char(first + 6),
                         char(first + 7), char(first + 8), kNoByte, char(first + 9),
                         char(first + 10), char(first + 11), kNoByte);
}

// Sixteen pixels at a time: three 16-byte loads hold exactly their 48 bytes,
// so the loop never reads past the pixels it converts. Streaming stores need
// aligned addresses: the pixels up to the first such one go the plain way.
template <bool Streaming>
__attribute__((target("ssse3"))) void shuffle(const std::uint8_t *src, std::uint32_t *dst,
                                              std::uint32_t count, const RowContext &context)
{
    constexpr std::uint32_t kPixels = 16, kBytes = 3 * kPixels;
    constexpr std::uintptr_t kAlign = 16;
    std::uint32_t x = 0;
    if constexpr (Streaming) {
        const auto misaligned = reinterpret_cast<std::uintptr_t>(dst) % kAlign;
        x = std::min<std::uint32_t>(count, misaligned ? (kAlign - misaligned) / 4 : 0);
        bgr24Plain(src, dst, x, context);
        src += 3 * x;
    }
    const __m128i spreadLow = spreadFrom(0);
    const __m128i spreadHigh = spreadFrom(4);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    const auto store = [](__m128i *to, __m128i pixels) {
        if constexpr (Streaming)
            _mm_stream_si128(to, pixels);
        else
            _mm_storeu_si128(to, pixels);
    };
    for (; x + kPixels <= count; x += kPixels, src += kBytes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 32));
        const __m128i p0 = _mm_shuffle_epi8(a, spreadLow);                         // bytes 0..11
        const __m128i p1 = _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spreadLow); // 12..23
        const __m128i p2 = _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spreadLow);  // 24..35
        const __m128i p3 = _mm_shuffle_epi8(c, spreadHigh);                        // 36..47
        auto *out = reinterpret_cast<__m128i *>(dst + x);
        store(out, _mm_or_si128(p0, opaque));
        store(out + 1, _mm_or_si128(p1, opaque));
        store(out + 2, _mm_or_si128(p2, opaque));
        store(out + 3, _mm_or_si128(p3, opaque));
    }
    bgr24Plain(src, dst + x, count - x, context);
    // Streaming stores are not ordered with the others: this orders them
    // before whatever hands the image to another thread.
    if constexpr (Streaming)
        _mm_sfence();
}

} // namespace

void bgr24Shuffle(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                  const RowContext &context)
{
    shuffle<false>(src, dst, count, context);
}

void bgr24ShuffleStreaming(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                           const RowContext &context)
{
    shuffle<true>(src, dst, count, context);
}

namespace {

__m128i bytes32Spread(const BitFields &f, bool hasAlpha)
{
    constexpr std::uint32_t kBitsPerByte = 8;
    const char order[4] = {char(f.blue.shift / kBitsPerByte), char(f.green.shift / kBitsPerByte),
                           char(f.red.shift / kBitsPerByte),
                           hasAlpha ? char(f.alpha.shift / kBitsPerByte) : kNoByte};
    alignas(16) char spread[16];
    for (int pixel = 0; pixel < 4; ++pixel) {
        for (int channel = 0; channel < 4; ++channel) {
            const char from = order[channel];
            spread[4 * pixel + channel] = from == kNoByte ? kNoByte : char(4 * pixel + from);
        }
    }
    return _mm_load_si128(reinterpret_cast<const __m128i *>(spread));
}

template <bool HasAlpha> std::uint32_t bytes32Pixel(std::uint32_t v, const BitFields &f)
{
    const std::uint32_t alpha = HasAlpha ? ((v >> f.alpha.shift) & 0xFF) << 24 : kOpaque;
    return alpha | ((v >> f.red.shift) & 0xFF) << 16 | ((v >> f.green.shift) & 0xFF) << 8 |
           ((v >> f.blue.shift) & 0xFF);
}

template <bool HasAlpha, bool Streaming>
__attribute__((target("ssse3"))) void shuffle32(const std::uint8_t *src, std::uint32_t *dst,
                                                std::uint32_t count, const RowContext &context)
{
    constexpr std::uint32_t kPixels = 4;
    constexpr std::uintptr_t kAlign = 16;
    const BitFields &f = context.fields;
    std::uint32_t x = 0;
    if constexpr (Streaming) {
        const auto misaligned = reinterpret_cast<std::uintptr_t>(dst) % kAlign;
        for (const std::uint32_t head =
                 std::min<std::uint32_t>(count, misaligned ? (kAlign - misaligned) / 4 : 0);
             x < head; ++x)
            dst[x] = bytes32Pixel<HasAlpha>(loadLe32(src + 4 * x), f);
    }
    const __m128i spread = bytes32Spread(f, HasAlpha);
    const __m128i opaque = _mm_set1_epi32(HasAlpha ? 0 : static_cast<int>(kOpaque));
    for (; x + kPixels <= count; x += kPixels) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 4 * x));
        const __m128i pixels = _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque);
        if constexpr (Streaming)
            _mm_stream_si128(reinterpret_cast<__m128i *>(dst + x), pixels);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), pixels);
    }
    for (; x < count; ++x)
        dst[x] = bytes32Pixel<HasAlpha>(loadLe32(src + 4 * x), f);
    if constexpr (Streaming)
        _mm_sfence();
}

bool isByteAligned(const Channel &c)
{
    constexpr std::uint32_t kBitsPerByte = 8;
    return c.bits == kBitsPerByte && c.shift % kBitsPerByte == 0;
}

} // namespace

template <bool HasAlpha>
void bytes32Shuffle(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                    const RowContext &context)
{
    shuffle32<HasAlpha, false>(src, dst, count, context);
}

template <bool HasAlpha>
void bytes32ShuffleStreaming(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                             const RowContext &context)
{
    shuffle32<HasAlpha, true>(src, dst, count, context);
}

template void bytes32Shuffle<false>(const std::uint8_t *, std::uint32_t *, std::uint32_t,
                                    const RowContext &);
template void bytes32Shuffle<true>(const std::uint8_t *, std::uint32_t *, std::uint32_t,
                                   const RowContext &);
template void bytes32ShuffleStreaming<false>(const std::uint8_t *, std::uint32_t *, std::uint32_t,
                                             const RowContext &);
template void bytes32ShuffleStreaming<true>(const std::uint8_t *, std::uint32_t *, std::uint32_t,
                                            const RowContext &);

bool shuffleSupported()
{
    return __builtin_cpu_supports("ssse3");
}

RowFunction bgr24Best(std::uint64_t pixelCount)
{
    if (!shuffleSupported())
        return bgr24Plain;
    return streamingPays(pixelCount) ? bgr24ShuffleStreaming : bgr24Shuffle;
}

RowFunction bytes32Best(const BitFields &f, std::uint64_t pixelCount)
{
    if (!shuffleSupported() || !isByteAligned(f.red) || !isByteAligned(f.green) ||
        !isByteAligned(f.blue))
        return nullptr;
    const bool streaming = streamingPays(pixelCount);
    if (f.alpha.bits == 0)
        return streaming ? bytes32ShuffleStreaming<false> : bytes32Shuffle<false>;
    if (isByteAligned(f.alpha))
        return streaming ? bytes32ShuffleStreaming<true> : bytes32Shuffle<true>;
    return nullptr;
}

#else

RowFunction bgr24Best(std::uint64_t)
{
    return bgr24Plain;
}

RowFunction bytes32Best(const BitFields &, std::uint64_t)
{
    return nullptr;
}

#endif

} // namespace bmp
