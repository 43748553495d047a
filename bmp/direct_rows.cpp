#include "bmp/direct_rows.h"

#include "bmp/argb.h"
#include "bmp/byte_reader.h"
#include "bmp/indexed_rows.h"
#include "bmp/permuted_pixels16.h"
#include "bmp/shuffle_rows.h"
#include "bmp/streaming.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(BMP_HAS_WIDE_ROWS)
// GCC 12's AVX-512 intrinsics start their results from an undefined
// register, which its -Wmaybe-uninitialized takes for a read of one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

namespace bmp {
namespace {

// The 16-bit pictures, in pixels, from which a table of all 65536 values
// pays for its building: 16 pixels a value.
constexpr std::uint64_t kTableOfAllValuesFrom = 16 * 0x10000;

template <unsigned Bytes> std::uint32_t loadPixel(const std::uint8_t *p)
{
    if constexpr (Bytes == 2)
        return loadLe16(p);
    else
        return loadLe32(p);
}

// Converts every pixel, four at a time: a block shape the compiler turns into
// vector code even at -O2, where it does not vectorise loops of unknown length.
template <unsigned Bytes, class Convert>
inline void convertPixels(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst,
                          std::uint32_t count, Convert convert)
{
    std::size_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const std::uint8_t *p = src + Bytes * x;
        dst[x] = convert(loadPixel<Bytes>(p));
        dst[x + 1] = convert(loadPixel<Bytes>(p + Bytes));
        dst[x + 2] = convert(loadPixel<Bytes>(p + 2 * Bytes));
        dst[x + 3] = convert(loadPixel<Bytes>(p + 3 * Bytes));
    }
    for (; x < count; ++x)
        dst[x] = convert(loadPixel<Bytes>(src + Bytes * x));
}

// 32-bit pixels whose masks are already 0x00RRGGBB: only alpha needs setting.
void xrgb32(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst, std::uint32_t count,
            const RowContext &)
{
    convertPixels<4>(src, dst, count, [](std::uint32_t v) { return kOpaque | v; });
}

// 32-bit pixels laid out as 0xAARRGGBB already.
void argb32(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst, std::uint32_t count,
            const RowContext &)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, src, std::size_t{count} * 4);
    } else {
        convertPixels<4>(src, dst, count, [](std::uint32_t v) { return v; });
    }
}

// 32-bit pixels whose present channels are all 8 bits wide: shifts only.
template <bool HasAlpha>
void bytes32(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst, std::uint32_t count,
             const RowContext &context)
{
    const BitFields &f = context.fields;
    const std::uint32_t rs = f.red.shift, gs = f.green.shift, bs = f.blue.shift;
    const std::uint32_t as = HasAlpha ? f.alpha.shift : 0;
    convertPixels<4>(src, dst, count, [=](std::uint32_t v) {
        const std::uint32_t alpha = HasAlpha ? ((v >> as) & 0xFF) << 24 : kOpaque;
        return alpha | ((v >> rs) & 0xFF) << 16 | ((v >> gs) & 0xFF) << 8 | ((v >> bs) & 0xFF);
    });
}

// 16-bit pixels of any channels, through their scaling tables.
void tabled16(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst,
              std::uint32_t count, const RowContext &context)
{
    const BitFields &f = context.fields;
    const std::uint8_t *red = context.red.data(), *green = context.green.data(),
                       *blue = context.blue.data(), *alpha = context.alpha.data();
    for (std::size_t x = 0; x < count; ++x) {
        const std::uint32_t v = loadLe16(src + 2 * x);
        dst[x] = std::uint32_t{alpha[(v & f.alpha.mask) >> f.alpha.shift]} << 24 |
                 std::uint32_t{red[(v & f.red.mask) >> f.red.shift]} << 16 |
                 std::uint32_t{green[(v & f.green.mask) >> f.green.shift]} << 8 |
                 blue[(v & f.blue.mask) >> f.blue.shift];
    }
}

// 32-bit pixels of channels of at most 16 bits, scaled by multiplies.
void multiplied32(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst,
                  std::uint32_t count, const RowContext &context)
{
    const ChannelScale r = context.redScale, g = context.greenScale, b = context.blueScale,
                       a = context.alphaScale;
    convertPixels<4>(src, dst, count, [=](std::uint32_t v) {
        return a.apply(v) << 24 | r.apply(v) << 16 | g.apply(v) << 8 | b.apply(v);
    });
}

#if defined(__SSE2__)
// The SSE2 multiply-add of 16-bit pairs (pmaddwd) takes a channel's value
// times its factor plus 1 times its addend in one step, for four pixels,
// where the values, factors and addends all fit signed 16 bits: channels of
// up to 12 bits, and absent ones, whose addend is their constant.
bool pairable(const ChannelScale &c)
{
    constexpr std::uint32_t kSigned16 = 0x7FFF;
    return c.mask <= kSigned16 && c.multiplier.factor <= kSigned16 &&
           c.multiplier.addend <= kSigned16;
}

struct PairedChannel
{
    __m128i shift, mask, factorAndAddend, down;

    explicit PairedChannel(const ChannelScale &c)
        : shift(_mm_cvtsi32_si128(static_cast<int>(c.shift))),
          mask(_mm_set1_epi32(static_cast<int>(c.mask))),
          factorAndAddend(
              _mm_set1_epi32(static_cast<int>(c.multiplier.addend << 16 | c.multiplier.factor))),
          down(_mm_cvtsi32_si128(static_cast<int>(c.multiplier.down)))
    {}
    __m128i apply(__m128i pixels) const
    {
        const __m128i one = _mm_set1_epi32(0x10000); // the high half, against the addend
        const __m128i value = _mm_and_si128(_mm_srl_epi32(pixels, shift), mask);
        return _mm_srl_epi32(_mm_madd_epi16(_mm_or_si128(value, one), factorAndAddend), down);
    }
};

// As multiplied32, four pixels at a time, for channels that are all pairable.
template <bool HasAlpha>
void paired32(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst,
              std::uint32_t count, const RowContext &context)
{
    const PairedChannel r(context.redScale), g(context.greenScale), b(context.blueScale),
        a(context.alphaScale);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    std::uint32_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 4 * x));
        const __m128i alpha = HasAlpha ? _mm_slli_epi32(a.apply(v), 24) : opaque;
        const __m128i argb = _mm_or_si128(_mm_or_si128(alpha, _mm_slli_epi32(r.apply(v), 16)),
                                          _mm_or_si128(_mm_slli_epi32(g.apply(v), 8), b.apply(v)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), argb);
    }
    multiplied32(src + 4 * x, dst + x, count - x, context);
}
#endif

// 16-bit pixels of the two common layouts, 5-6-5 and 5-5-5 with no alpha:
// with the layout known here the scaling turns into constant multiplies and
// shifts, which vectorise, and no table has to be built for a small picture.
template <std::uint32_t RedBits, std::uint32_t GreenBits, std::uint32_t BlueBits>
void fixed16(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst, std::uint32_t count,
             const RowContext &)
{
    constexpr std::uint32_t kBlueShift = 0, kGreenShift = BlueBits,
                            kRedShift = BlueBits + GreenBits;
    // In 16-bit lanes, as every product of these widths fits.
    const auto scale = []<std::uint32_t Bits, std::uint32_t Shift>(std::uint16_t v) {
        constexpr Multiplier m = findMultiplier(Bits);
        constexpr std::uint32_t kMax = (1u << Bits) - 1;
        static_assert(m.factor != 0 && kMax * m.factor + m.addend <= 0xFFFF);
        const auto channel = static_cast<std::uint16_t>((v >> Shift) & kMax);
        return std::uint32_t{static_cast<std::uint16_t>(
            static_cast<std::uint16_t>(channel * m.factor + m.addend) >> m.down)};
    };
    std::size_t x = 0;
#if defined(__SSE2__)
    // Eight pixels at a time in 16-bit lanes: green and blue joined into the
    // low half of each pixel, red and the opaque alpha into the high half.
    const auto scale8 = []<std::uint32_t Bits, std::uint32_t Shift>(__m128i v) {
        constexpr Multiplier m = findMultiplier(Bits);
        const __m128i channel =
            _mm_and_si128(_mm_srli_epi16(v, Shift), _mm_set1_epi16((1 << Bits) - 1));
        const __m128i product =
            _mm_add_epi16(_mm_mullo_epi16(channel, _mm_set1_epi16(static_cast<short>(m.factor))),
                          _mm_set1_epi16(static_cast<short>(m.addend)));
        return _mm_srli_epi16(product, m.down);
    };
    const __m128i opaque = _mm_set1_epi16(static_cast<short>(0xFF00));
    for (; x + 8 <= count; x += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + 2 * x));
        const __m128i red = scale8.template operator()<RedBits, kRedShift>(v);
        const __m128i green = scale8.template operator()<GreenBits, kGreenShift>(v);
        const __m128i blue = scale8.template operator()<BlueBits, kBlueShift>(v);
        const __m128i low = _mm_or_si128(_mm_slli_epi16(green, 8), blue);
        const __m128i high = _mm_or_si128(red, opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + x + 4), _mm_unpackhi_epi16(low, high));
    }
#endif
    // The rest, or all where there is no SSE2, pixel by pixel.
    for (; x < count; ++x) {
        std::uint16_t v;
        std::memcpy(&v, src + 2 * x, 2);
        if constexpr (std::endian::native == std::endian::big)
            v = static_cast<std::uint16_t>(v >> 8 | v << 8);
        dst[x] = kOpaque | scale.template operator()<RedBits, kRedShift>(v) << 16 |
                 scale.template operator()<GreenBits, kGreenShift>(v) << 8 |
                 scale.template operator()<BlueBits, kBlueShift>(v);
    }
}

#if defined(BMP_HAS_WIDE_ROWS)
#define BMP_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl")))

constexpr std::uint32_t kWideBlock = 16; // 32-bit pixels in a 512-bit register

BMP_WIDE_TARGET inline __mmask16 firstPixels(std::uint32_t n)
{
    return n >= kWideBlock ? __mmask16(0xFFFF) : static_cast<__mmask16>((1u << n) - 1);
}

// paired32 sixteen pixels at a time.
struct WideChannel
{
    __m128i shift, down;
    __m512i mask, factorAndAddend;
};

BMP_WIDE_TARGET inline WideChannel wideChannel(const ChannelScale &c)
{
    return {_mm_cvtsi32_si128(static_cast<int>(c.shift)),
            _mm_cvtsi32_si128(static_cast<int>(c.multiplier.down)),
            _mm512_set1_epi32(static_cast<int>(c.mask)),
            _mm512_set1_epi32(static_cast<int>(c.multiplier.addend << 16 | c.multiplier.factor))};
}

BMP_WIDE_TARGET inline __m512i applyWide(const WideChannel &c, __m512i pixels)
{
    const __m512i one = _mm512_set1_epi32(0x10000); // the high half, against the addend
    const __m512i value = _mm512_and_si512(_mm512_srl_epi32(pixels, c.shift), c.mask);
    return _mm512_srl_epi32(_mm512_madd_epi16(_mm512_or_si512(value, one), c.factorAndAddend),
                            c.down);
}

template <bool HasAlpha>
BMP_WIDE_TARGET void paired32Wide(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst,
                                  std::uint32_t count, const RowContext &context)
{
    const WideChannel r = wideChannel(context.redScale), g = wideChannel(context.greenScale),
                      b = wideChannel(context.blueScale), a = wideChannel(context.alphaScale);
    const __m512i opaque = _mm512_set1_epi32(static_cast<int>(kOpaque));
    for (std::uint32_t x = 0; x < count; x += kWideBlock) {
        const __mmask16 present = firstPixels(count - x);
        const __m512i v = _mm512_maskz_loadu_epi32(present, src + 4 * std::size_t{x});
        const __m512i alpha = HasAlpha ? _mm512_slli_epi32(applyWide(a, v), 24) : opaque;
        const __m512i argb = _mm512_or_si512(
            _mm512_or_si512(alpha, _mm512_slli_epi32(applyWide(r, v), 16)),
            _mm512_or_si512(_mm512_slli_epi32(applyWide(g, v), 8), applyWide(b, v)));
        _mm512_mask_storeu_epi32(dst + x, present, argb);
    }
}

bool wideSupported()
{
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl");
}
#endif

// 16-bit pixels through the table of all their values.
void lookUp16(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst,
              std::uint32_t count, const RowContext &context)
{
    const std::uint32_t *table = context.pixels16.data();
    convertPixels<2>(src, dst, count, [table](std::uint32_t v) { return table[v]; });
}

std::uint32_t scaled(std::uint32_t v, const Channel &c, std::uint32_t absent)
{
    return c.bits == 0 ? absent : scaleToByte((v & c.mask) >> c.shift, c.bits);
}

// 32-bit pixels with a channel wider than 16 bits: too wide for a table.
void wide32(const std::uint8_t *__restrict src, std::uint32_t *__restrict dst, std::uint32_t count,
            const RowContext &context)
{
    const BitFields &f = context.fields;
    for (std::size_t x = 0; x < count; ++x) {
        const std::uint32_t v = loadLe32(src + 4 * x);
        dst[x] = scaled(v, f.alpha, 255) << 24 | scaled(v, f.red, 0) << 16 |
                 scaled(v, f.green, 0) << 8 | scaled(v, f.blue, 0);
    }
}

bool isByteChannel(const Channel &c)
{
    return c.bits == 8;
}

} // namespace

RowFunction bgr24Row(std::uint64_t pixelCount)
{
    return bgr24Best(pixelCount);
}

RowFunction bitFieldRow(std::uint32_t bitCount, std::uint64_t pixelCount, RowContext &context,
                        bool wide)
{
#if defined(BMP_HAS_PERMUTED_PIXELS16)
    // At any size quicker than the table of all values and than the arithmetic.
    if (bitCount == 16 && wide && permutable16(context.fields) && permuteSupported())
        return permuted16Row(context.fields, pixelCount);
#endif
#if defined(BMP_HAS_WIDE_ROWS)
    // Only for a picture that stays in the caches: on a large one, which
    // memory bounds, the narrower loops came out quicker.
    wide = wide && wideSupported() && !streamingPays(pixelCount);
#else
    static_cast<void>(wide);
#endif
    const BitFields &f = context.fields;
    if (bitCount == 32) {
        const bool argbOrder =
            f.red.mask == 0xFF0000 && f.green.mask == 0xFF00 && f.blue.mask == 0xFF;
        if (argbOrder && f.alpha.mask == 0xFF000000)
            return argb32;
        if (const RowFunction shuffled = bytes32Best(f, pixelCount))
            return shuffled;
        if (argbOrder && f.alpha.mask == 0)
            return xrgb32;
        if (isByteChannel(f.red) && isByteChannel(f.green) && isByteChannel(f.blue)) {
            if (f.alpha.bits == 0)
                return bytes32<false>;
            if (isByteChannel(f.alpha))
                return bytes32<true>;
        }
        const std::uint32_t widest =
            std::max({f.red.bits, f.green.bits, f.blue.bits, f.alpha.bits});
        if (widest > kWidestScaledChannel)
            return wide32;
        context.redScale = channelScale(f.red, 0);
        context.greenScale = channelScale(f.green, 0);
        context.blueScale = channelScale(f.blue, 0);
        context.alphaScale = channelScale(f.alpha, 255);
#if defined(__SSE2__)
        if (pairable(context.redScale) && pairable(context.greenScale) &&
            pairable(context.blueScale) && pairable(context.alphaScale)) {
#if defined(BMP_HAS_WIDE_ROWS)
            if (wide)
                return f.alpha.bits == 0 ? paired32Wide<false> : paired32Wide<true>;
#endif
            return f.alpha.bits == 0 ? paired32<false> : paired32<true>;
        }
#endif
        return multiplied32;
    }
    // The table of all values pays off, and stays small beside the output
    // (a sixteenth at most), only for large images; there its one load a
    // pixel also beats the common layouts' arithmetic when huge pages take
    // the memory's cost away.
    const bool tablePays = pixelCount >= kTableOfAllValuesFrom;
    if (!tablePays && f.alpha.mask == 0 && f.blue.mask == 0x001F) {
        if (f.red.mask == 0xF800 && f.green.mask == 0x07E0)
            return fixed16<5, 6, 5>;
        if (f.red.mask == 0x7C00 && f.green.mask == 0x03E0)
            return fixed16<5, 5, 5>;
    }
    context.red = channelTable(f.red, 0);
    context.green = channelTable(f.green, 0);
    context.blue = channelTable(f.blue, 0);
    context.alpha = channelTable(f.alpha, 255);
    if (!tablePays)
        return tabled16;
    context.pixels16.resize(0x10000);
    for (std::uint32_t v = 0; v < 0x10000; ++v) {
        const std::uint8_t value[2] = {static_cast<std::uint8_t>(v),
                                       static_cast<std::uint8_t>(v >> 8)};
        tabled16(value, &context.pixels16[v], 1, context);
    }
    return lookUp16;
}

} // namespace bmp
