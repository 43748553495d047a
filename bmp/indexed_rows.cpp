#include "bmp/indexed_rows.h"

#include "bmp/colour_spans.h"
#include "bmp/streaming.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(BMP_HAS_PERMUTE)
#include <immintrin.h>
#endif

namespace bmp {
namespace {

// 1 and 2 bits per pixel.
template <unsigned Bits>
void indexed(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
             const RowContext &context)
{
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned indexMask = (1u << Bits) - 1;
    const std::uint32_t *palette = context.palette.data();
    std::uint32_t x = 0;
    for (; x + perByte <= count; x += perByte) {
        const unsigned byte = *src++;
        for (unsigned i = 0; i < perByte; ++i)
            dst[x + i] = palette[(byte >> (8 - Bits * (i + 1))) & indexMask];
    }
    if (x < count) {
        const unsigned byte = *src;
        for (unsigned i = 0; x < count; ++i, ++x)
            dst[x] = palette[(byte >> (8 - Bits * (i + 1))) & indexMask];
    }
}

void indexed8(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
              const RowContext &context)
{
    expandIndices(src, dst, count, context.palette.data());
}

#if defined(__SSE2__)
// Four pixels to a streaming store, for a large picture; such stores need
// aligned addresses, so the pixels up to the first such one go one by one.
void indexed8Streaming(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                       const RowContext &context)
{
    constexpr std::uintptr_t kAlign = 16;
    const std::uint32_t *palette = context.palette.data();
    std::uint32_t x = 0;
    for (; x < count && reinterpret_cast<std::uintptr_t>(dst + x) % kAlign != 0; ++x)
        dst[x] = palette[src[x]];
    for (; x + 4 <= count; x += 4) {
        const __m128i four = _mm_setr_epi32(
            static_cast<int>(palette[src[x]]), static_cast<int>(palette[src[x + 1]]),
            static_cast<int>(palette[src[x + 2]]), static_cast<int>(palette[src[x + 3]]));
        _mm_stream_si128(reinterpret_cast<__m128i *>(dst + x), four);
    }
    for (; x < count; ++x)
        dst[x] = palette[src[x]];
    // Streaming stores are not ordered with the others: this orders them
    // before whatever hands the image to another thread.
    _mm_sfence();
}
#endif

void indexed4(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
              const RowContext &context)
{
    expandNibbles(src, dst, count, context.palette.data());
}

} // namespace

#if defined(BMP_HAS_PERMUTE)

namespace {

constexpr std::uint32_t kPermuteBlock = 64; // indices, one 512-bit register
constexpr std::size_t kPlane = 256;         // bytes of one colour of the palette
constexpr std::uint32_t kLanePixels = 4;    // 32-bit pixels in a 128-bit lane
constexpr std::uint32_t kLanes = 4;         // 128-bit lanes in a register

// The unpacks that interleave the colour bytes into pixels work within
// 128-bit lanes: the e-th byte of the four results comes from the index at
// this place, so that each result holds 16 pixels in order.
constexpr std::array<std::uint8_t, kPermuteBlock> laneOrder()
{
    std::array<std::uint8_t, kPermuteBlock> order{};
    for (std::uint32_t e = 0; e < kPermuteBlock; ++e) {
        const std::uint32_t lane = e / 16, inLane = e % 16;
        order[e] = static_cast<std::uint8_t>(16 * (inLane / kLanePixels) + kLanePixels * lane +
                                             inLane % kLanePixels);
    }
    return order;
}
constexpr std::array<std::uint8_t, kPermuteBlock> kLaneOrder = laneOrder();
static_assert(kLanes * kLanePixels * kLanes == kPermuteBlock);

} // namespace

#define BMP_PERMUTE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace {

// One colour byte of 64 pixels from its 256-byte plane, held in four
// registers: two permutes over the two 128-byte halves, and a blend on the
// index's top bit.
BMP_PERMUTE_TARGET inline __m512i lookUp(const __m512i *plane, __m512i indices, __mmask64 upper)
{
    return _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(plane[0], indices, plane[1]),
                                  _mm512_permutex2var_epi8(plane[2], indices, plane[3]));
}

} // namespace

// The last block goes by masked loads and stores.
BMP_PERMUTE_TARGET void expandPermuted(const std::uint8_t *src, std::uint32_t *dst,
                                       std::uint32_t count, const PaletteBytes &bytes)
{
    constexpr std::size_t kColours = 3;
    __m512i planes[kColours][4]; // blue, green, red
    for (std::size_t colour = 0; colour < kColours; ++colour) {
        for (std::size_t n = 0; n < 4; ++n)
            planes[colour][n] =
                _mm512_loadu_si512(bytes.data() + colour * kPlane + n * kPermuteBlock);
    }
    const __m512i order = _mm512_loadu_si512(kLaneOrder.data());
    const __m512i alpha = _mm512_set1_epi8(static_cast<char>(0xFF));
    for (std::uint32_t x = 0; x < count; x += kPermuteBlock) {
        const std::uint32_t n = std::min(kPermuteBlock, count - x);
        const __mmask64 present = n == kPermuteBlock ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
        // The zero-masking form: the plain one reads an undefined register.
        const __m512i indices = _mm512_maskz_permutexvar_epi8(
            ~__mmask64{0}, order, _mm512_maskz_loadu_epi8(present, src + x));
        const __mmask64 upper = _mm512_movepi8_mask(indices);
        const __m512i b = lookUp(planes[0], indices, upper);
        const __m512i g = lookUp(planes[1], indices, upper);
        const __m512i r = lookUp(planes[2], indices, upper);
        const __m512i blueGreen[2] = {_mm512_unpacklo_epi8(b, g), _mm512_unpackhi_epi8(b, g)};
        const __m512i redAlpha[2] = {_mm512_unpacklo_epi8(r, alpha),
                                     _mm512_unpackhi_epi8(r, alpha)};
        const __m512i pixels[kLanes] = {_mm512_unpacklo_epi16(blueGreen[0], redAlpha[0]),
                                        _mm512_unpackhi_epi16(blueGreen[0], redAlpha[0]),
                                        _mm512_unpacklo_epi16(blueGreen[1], redAlpha[1]),
                                        _mm512_unpackhi_epi16(blueGreen[1], redAlpha[1])};
        for (std::uint32_t k = 0; k < kLanes; ++k)
            _mm512_mask_storeu_epi32(dst + x + 16 * k, static_cast<__mmask16>(present >> 16 * k),
                                     pixels[k]);
    }
}

void indexed8Permute(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                     const RowContext &context)
{
    expandPermuted(src, dst, count, context.paletteBytes);
}

bool permuteSupported()
{
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}

PaletteBytes splitPalette(const Palette &palette)
{
    PaletteBytes bytes;
    for (std::size_t i = 0; i < kPlane; ++i) {
        for (std::size_t colour = 0; colour < 3; ++colour)
            bytes[colour * kPlane + i] = static_cast<std::uint8_t>(palette[i] >> 8 * colour);
    }
    return bytes;
}

#endif

RowFunction indexedRow(std::uint32_t bitCount, std::uint64_t pixelCount, RowContext &context)
{
#if defined(__SSE2__)
    if (bitCount == 8 && streamingPays(pixelCount))
        return indexed8Streaming;
#else
    static_cast<void>(pixelCount);
#endif
#if defined(BMP_HAS_PERMUTE)
    if (bitCount == 8 && permuteSupported()) {
        context.paletteBytes = splitPalette(context.palette);
        return indexed8Permute;
    }
#else
    static_cast<void>(context);
#endif
    switch (bitCount) {
    case 1:
        return indexed<1>;
    case 2:
        return indexed<2>;
    case 4:
        return indexed4;
    default:
        return indexed8;
    }
}

} // namespace bmp
