/*
 * Turns rows of 24-bit BGR and of 32-bit pixels with whole-byte channels into 32-bit ARGB by
 * rearranging bytes with vector shuffles. bgr24Best and bytes32Best choose one function from the
 * processor's features and the image's pixel count, and those feature checks must come before a
 * vector function is called. The vector loops convert full blocks: the 128-bit ones leave the odd
 * pixels at the ends to scalar code, while the 512-bit ones finish with masked loads and stores.
 * The streaming variants first bring dst to a 16-byte boundary and end with a fence.
 */
#include "bmp/shuffle_rows.h"

#include "bmp/argb.h"
#include "bmp/byte_reader.h"
#include "bmp/streaming.h"

#include <algorithm>
#include <array>

#if defined(BMP_HAS_SHUFFLE)
#include <immintrin.h>
#endif

namespace bmp {

// The shuffle template uses this for its head and tail pixels too, so the result must equal the
// vector code's bit for bit. __restrict promises the compiler that src and dst do not overlap,
// which rules out converting a row in place.
void bgr24Plain(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst,
                std::uint32_t count, const RowContext &)
{
    std::uint32_t x = 0;
    // Four pixels from three little-endian words: B0G0R0B1 G1R1B2G2 R2B3G3R3.
    for (; x + 4 <= count; x += 4, src += 12) {
        const std::uint32_t w0 = loadLe32(src);
        const std::uint32_t w1 = loadLe32(src + 4);
        const std::uint32_t w2 = loadLe32(src + 8);
        // The top byte of w0 is B1, the next pixel's blue. It needs no masking, because the OR
        // with kOpaque sets all the alpha bits over it; the next two pixels rely on the same.
        dst[x] = kOpaque | w0;
        // B1 comes down from the top of w0, and w1 moves up one byte to put G1 and R1 above it; B2
        // lands in the alpha byte and is covered.
        dst[x + 1] = kOpaque | (w0 >> 24) | (w1 << 8);
        dst[x + 2] = kOpaque | (w1 >> 16) | (w2 << 16);
        dst[x + 3] = kOpaque | (w2 >> 8);
    }
    // One to three pixels may remain, too few bytes for another group of three words.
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
    // The lanes are little-endian, so the zeroed fourth byte is the alpha, which the caller fills
    // by an OR. The highest index is first + 11, so `first` can be at most 4 with a 16-byte
    // source.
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
        // With dst 4 bytes past a boundary, (16 - 4) / 4 = 3 pixels go first. This needs dst to be
        // aligned to 4 bytes, and the minimum keeps a short row from running past its end.
        x = std::min<std::uint32_t>(count, misaligned ? (kAlign - misaligned) / 4 : 0);
        bgr24Plain(src, dst, x, context);
        // From here on src itself moves while dst stays put and is indexed by x, so src must skip
        // the head pixels.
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
    // A pass writes 64 bytes, so a dst + x that is aligned at the start stays aligned for all four
    // stores of each pass.
    for (; x + kPixels <= count; x += kPixels, src += kBytes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 32));
        const __m128i p0 = _mm_shuffle_epi8(a, spreadLow);                         // bytes 0..11
        // The alignr joins b above a and drops the lowest 12 bytes, leaving bytes 12..27 of the
        // block; the spread then uses the first twelve. The next line does the same with c above
        // b, dropping 8 to begin at byte 24.
        const __m128i p1 = _mm_shuffle_epi8(_mm_alignr_epi8(b, a, 12), spreadLow); // 12..23
        const __m128i p2 = _mm_shuffle_epi8(_mm_alignr_epi8(c, b, 8), spreadLow);  // 24..35
        // c begins at byte 32 and the last four pixels at byte 36, hence the spread that starts at
        // 4. Loading from byte 36 instead would read 4 bytes past the block.
        const __m128i p3 = _mm_shuffle_epi8(c, spreadHigh);                        // 36..47
        auto *out = reinterpret_cast<__m128i *>(dst + x);
        store(out, _mm_or_si128(p0, opaque));
        store(out + 1, _mm_or_si128(p1, opaque));
        store(out + 2, _mm_or_si128(p2, opaque));
        store(out + 3, _mm_or_si128(p3, opaque));
    }
    // At most 15 pixels are left, or the whole remainder of a row too short for one block; a count
    // of 0 does nothing.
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

// Builds the shuffle index that puts blue, green, red and alpha into bytes 0 to 3 of each pixel,
// for four pixels. Shifts must be multiples of 8, as bytes32Best checks. Without alpha the fourth
// byte comes out 0.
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
            // Indices count from the start of the 16 bytes: with red at shift 16, `from` is 2, and
            // pixel 1 takes its red from byte 4 + 2 = 6.
            spread[4 * pixel + channel] = from == kNoByte ? kNoByte : char(4 * pixel + from);
        }
    }
    return _mm_load_si128(reinterpret_cast<const __m128i *>(spread));
}

// The scalar counterpart of the shuffle, for pixels outside full blocks. With red at shift 0,
// green at 8, blue at 16 and alpha at 24, 0x11223344 becomes 0x11443322.
template <bool HasAlpha> std::uint32_t bytes32Pixel(std::uint32_t v, const BitFields &f)
{
    const std::uint32_t alpha = HasAlpha ? ((v >> f.alpha.shift) & 0xFF) << 24 : kOpaque;
    return alpha | ((v >> f.red.shift) & 0xFF) << 16 | ((v >> f.green.shift) & 0xFF) << 8 |
           ((v >> f.blue.shift) & 0xFF);
}

// Four pixels a pass. Unlike the 24-bit template, src is not moved: x indexes both src and dst
// throughout, so head, blocks and tail simply carry on from one another.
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
        // Single pixels until dst + x lies on a 16-byte boundary, which the streaming store
        // requires; a row that ends sooner is finished here.
        for (const std::uint32_t head =
                 std::min<std::uint32_t>(count, misaligned ? (kAlign - misaligned) / 4 : 0);
             x < head; ++x)
            dst[x] = bytes32Pixel<HasAlpha>(loadLe32(src + 4 * x), f);
    }
    const __m128i spread = bytes32Spread(f, HasAlpha);
    // With alpha the OR is with 0 and leaves the shuffled alpha byte as it is; without it, the OR
    // fills the byte the shuffle zeroed.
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
    // Orders the streaming stores before any later ones, as in the 24-bit template.
    if constexpr (Streaming)
        _mm_sfence();
}

// True for 8 bits at shift 0, 8, 16 or 24, the only channels a byte shuffle can move whole. Eight
// bits at shift 4 straddle two bytes and fail, as does a channel of 5 or 10 bits.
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

// The header only declares these templates, so other files can link to them only through the
// instantiations made here.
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

#if defined(BMP_HAS_WIDE_SHUFFLE)
// Lets the compiler use AVX-512 in the marked functions alone, while the rest of the file stays
// runnable on processors without it.
#define BMP_WIDE_SHUFFLE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

constexpr std::uint32_t kWidePixels = 16; // 32-bit pixels in a 512-bit register

// Byte j of 16 pixels from the 48 bytes of their BGR: the alpha bytes are
// left to the merge with the opaque pixels.
constexpr std::array<std::uint8_t, 4 * kWidePixels> bgrSpread()
{
    std::array<std::uint8_t, 4 * kWidePixels> spread{};
    // Byte 5 of the output is the green of pixel 1: 3 * 1 + 1 = 4, its place in the packed BGR.
    // The 0 at every fourth byte is a placeholder the mask keeps from being used.
    for (std::uint32_t j = 0; j < spread.size(); ++j)
        spread[j] = static_cast<std::uint8_t>(j % 4 == 3 ? 0 : 3 * (j / 4) + j % 4);
    return spread;
}
constexpr std::array<std::uint8_t, 4 *kWidePixels> kBgrSpread = bgrSpread();
// Three set bits and a clear one for each pixel: colour bytes come from the permute, alpha bytes
// from the opaque vector.
constexpr __mmask64 kColourBytes = 0x7777777777777777;

// Sixteen pixels a byte permute, from a masked load of exactly their 48
// bytes; the last ones by masked loads and stores too.
BMP_WIDE_SHUFFLE_TARGET void shuffle24Wide(const std::uint8_t *src, std::uint32_t *dst,
                                           std::uint32_t count)
{
    // The low 48 bits set; bytes whose bit is clear are not read, so the load cannot fault beyond
    // the block.
    constexpr __mmask64 kBytes = (__mmask64{1} << 3 * kWidePixels) - 1;
    const __m512i spread = _mm512_loadu_si512(kBgrSpread.data());
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(kOpaque));
    std::uint32_t x = 0;
    for (; x + kWidePixels <= count; x += kWidePixels) {
        const __m512i in = _mm512_maskz_loadu_epi8(kBytes, src + 3 * std::size_t{x});
        _mm512_storeu_si512(dst + x,
                            _mm512_mask_permutexvar_epi8(opaque, kColourBytes, spread, in));
    }
    // Here n is 1 to 15, so both shifts stay within their types: 5 pixels load 15 bytes and store
    // 5 lanes. The rest of dst is left untouched.
    if (x < count) {
        const std::uint32_t n = count - x;
        const __m512i in =
            _mm512_maskz_loadu_epi8((__mmask64{1} << 3 * n) - 1, src + 3 * std::size_t{x});
        _mm512_mask_storeu_epi32(dst + x, static_cast<__mmask16>((1u << n) - 1),
                                 _mm512_mask_permutexvar_epi8(opaque, kColourBytes, spread, in));
    }
}

template <bool HasAlpha>
BMP_WIDE_SHUFFLE_TARGET void shuffle32Wide(const std::uint8_t *src, std::uint32_t *dst,
                                           std::uint32_t count, const RowContext &context)
{
    constexpr std::uint32_t kPixels = kWidePixels;
    // The shuffle works within each 128-bit lane, so every lane takes the same spread.
    const __m512i spread =
        _mm512_maskz_broadcast_i32x4(0xFFFF, bytes32Spread(context.fields, HasAlpha));
    const __m512i opaque = _mm512_set1_epi32(HasAlpha ? 0 : static_cast<int>(kOpaque));
    std::uint32_t x = 0;
    for (; x + kPixels <= count; x += kPixels) {
        const __m512i in = _mm512_loadu_si512(src + 4 * std::size_t{x});
        _mm512_storeu_si512(dst + x, _mm512_or_si512(_mm512_shuffle_epi8(in, spread), opaque));
    }
    // The last pixels by masked loads and stores: not one byte more.
    if (x < count) {
        // One bit a pixel, 1 to 15 of them: three pixels left give binary 111. The same mask
        // limits the load and the store.
        const auto present = static_cast<__mmask16>((1u << (count - x)) - 1);
        const __m512i in = _mm512_maskz_loadu_epi32(present, src + 4 * std::size_t{x});
        _mm512_mask_storeu_epi32(dst + x, present,
                                 _mm512_or_si512(_mm512_shuffle_epi8(in, spread), opaque));
    }
}

} // namespace

void bgr24ShuffleWide(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                      const RowContext &)
{
    shuffle24Wide(src, dst, count);
}

template <bool HasAlpha>
void bytes32ShuffleWide(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                        const RowContext &context)
{
    shuffle32Wide<HasAlpha>(src, dst, count, context);
}

template void bytes32ShuffleWide<false>(const std::uint8_t *, std::uint32_t *, std::uint32_t,
                                        const RowContext &);
template void bytes32ShuffleWide<true>(const std::uint8_t *, std::uint32_t *, std::uint32_t,
                                       const RowContext &);

bool wideShuffleSupported()
{
    // The masked byte loads and the 512-bit byte shuffle need avx512bw, the byte permute needs
    // avx512vbmi, and the rest avx512f.
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
}
#endif

// The order of the tests matters: streaming is tried before the wide shuffle, so an image large
// enough for it takes the 16-byte streaming stores even where AVX-512 is present.
RowFunction bgr24Best(std::uint64_t pixelCount)
{
    if (!shuffleSupported())
        return bgr24Plain;
    if (streamingPays(pixelCount))
        return bgr24ShuffleStreaming;
#if defined(BMP_HAS_WIDE_SHUFFLE)
    if (wideShuffleSupported())
        return bgr24ShuffleWide;
#endif
    return bgr24Shuffle;
}

// A null result means no shuffle fits, and the caller must use another conversion.
RowFunction bytes32Best(const BitFields &f, std::uint64_t pixelCount)
{
    if (!shuffleSupported() || !isByteAligned(f.red) || !isByteAligned(f.green) ||
        !isByteAligned(f.blue))
        return nullptr;
    const bool streaming = streamingPays(pixelCount);
    const bool hasAlpha = f.alpha.bits != 0;
    // Checked only when there is an alpha channel: with alpha.bits at 0 its shift is never used
    // and the pixels come out opaque.
    if (hasAlpha && !isByteAligned(f.alpha))
        return nullptr;
#if defined(BMP_HAS_WIDE_SHUFFLE)
    if (!streaming && wideShuffleSupported())
        return hasAlpha ? bytes32ShuffleWide<true> : bytes32ShuffleWide<false>;
#endif
    if (streaming)
        return hasAlpha ? bytes32ShuffleStreaming<true> : bytes32ShuffleStreaming<false>;
    return hasAlpha ? bytes32Shuffle<true> : bytes32Shuffle<false>;
}

#else

RowFunction bgr24Best(std::uint64_t)
{
    return bgr24Plain;
}

// Without the x86 shuffles the answer is always null, whatever the fields.
RowFunction bytes32Best(const BitFields &, std::uint64_t)
{
    return nullptr;
}

#endif

} // namespace bmp
