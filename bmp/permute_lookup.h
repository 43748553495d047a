// 8-bit indices looked up in the colour table 64 at a time by byte permutes
// (AVX-512 VBMI), for the functions compiled for those instructions: the
// table's blue, green and red bytes are held in twelve registers, so that a
// caller looking up many short stretches loads them once.
#pragma once

#if defined(__x86_64__)

#include "bmp/palette.h"

#include <array>
#include <cstdint>
#include <immintrin.h>

#define BMP_PERMUTE_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

namespace bmp {

inline constexpr std::uint32_t kPermuteBlock = 64; // indices, one 512-bit register
inline constexpr std::size_t kPlaneBytes = 256;    // one colour's bytes of the whole table

namespace permute_detail {

constexpr std::uint32_t kLanePixels = 4; // 32-bit pixels in a 128-bit lane
constexpr std::uint32_t kLanes = 4;      // 128-bit lanes in a register
constexpr std::uint32_t kColours = 3;    // blue, green, red
constexpr std::uint32_t kHalfTable = 32; // entries of two registers of pixels, 128 bytes
constexpr int kLowHalves = 0x44;         // 128-bit lanes 0, 1 of one register, then of another
constexpr __mmask8 kAllWords = 0xFF;     // all eight 64-bit elements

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
inline constexpr std::array<std::uint8_t, kPermuteBlock> kLaneOrder = laneOrder();
static_assert(kLanes * kLanePixels * kLanes == kPermuteBlock);

// Byte `colour` of each of 32 pixels, in the low half of a register, from
// the 128 bytes of two registers of pixels.
constexpr std::array<std::uint8_t, kPermuteBlock> colourBytes(std::uint32_t colour)
{
    std::array<std::uint8_t, kPermuteBlock> picks{};
    for (std::uint32_t k = 0; k < kPermuteBlock; ++k)
        picks[k] = static_cast<std::uint8_t>(4 * (k % kHalfTable) + colour);
    return picks;
}
inline constexpr std::array<std::uint8_t, kPermuteBlock> kColourBytes[kColours] = {
    colourBytes(0), colourBytes(1), colourBytes(2)};

} // namespace permute_detail

// The colour table's bytes as the look-ups take them: plane c holds byte c
// of all 256 entries, 64 to a register.
struct PermuteTable
{
    __m512i planes[permute_detail::kColours][4];
    __m512i order;
};

// From the planes as splitPalette lays them out in memory.
BMP_PERMUTE_TARGET inline PermuteTable permuteTable(const PaletteBytes &bytes)
{
    PermuteTable table;
    for (std::uint32_t colour = 0; colour < permute_detail::kColours; ++colour) {
        for (std::uint32_t n = 0; n < 4; ++n)
            table.planes[colour][n] =
                _mm512_loadu_si512(bytes.data() + colour * kPlaneBytes + n * kPermuteBlock);
    }
    table.order = _mm512_loadu_si512(permute_detail::kLaneOrder.data());
    return table;
}

// Straight from the table's 32-bit entries: two permutes pick one colour's
// bytes of 64 entries, which is quicker than going through memory byte by byte.
BMP_PERMUTE_TARGET inline PermuteTable permuteTable(const Palette &palette)
{
    using namespace permute_detail;
    PermuteTable table;
    __m512i entries[16];
    for (std::uint32_t n = 0; n < 16; ++n)
        entries[n] = _mm512_loadu_si512(palette.data() + 16 * n);
    for (std::uint32_t colour = 0; colour < kColours; ++colour) {
        const __m512i picks = _mm512_loadu_si512(kColourBytes[colour].data());
        for (std::uint32_t n = 0; n < 4; ++n) {
            const __m512i low = _mm512_permutex2var_epi8(entries[4 * n], picks, entries[4 * n + 1]);
            const __m512i high =
                _mm512_permutex2var_epi8(entries[4 * n + 2], picks, entries[4 * n + 3]);
            // The low halves of both, one after the other (the zero-masking form,
            // as the plain one reads an undefined register).
            table.planes[colour][n] = _mm512_maskz_shuffle_i64x2(kAllWords, low, high, kLowHalves);
        }
    }
    table.order = _mm512_loadu_si512(permute_detail::kLaneOrder.data());
    return table;
}

// One colour byte of 64 pixels from its plane: two permutes over the two
// 128-byte halves, and a blend on the index's top bit.
BMP_PERMUTE_TARGET inline __m512i lookUpPlane(const __m512i (&plane)[4], __m512i indices,
                                              __mmask64 upper)
{
    return _mm512_mask_blend_epi8(upper, _mm512_permutex2var_epi8(plane[0], indices, plane[1]),
                                  _mm512_permutex2var_epi8(plane[2], indices, plane[3]));
}

// 64 pixels, 16 to a register, from 64 indices.
struct Pixels64
{
    __m512i sixteen[permute_detail::kLanes];
};

BMP_PERMUTE_TARGET inline Pixels64 lookUp64(const PermuteTable &table, __m512i loaded)
{
    // The zero-masking form: the plain one reads an undefined register.
    const __m512i indices = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, table.order, loaded);
    const __mmask64 upper = _mm512_movepi8_mask(indices);
    const __m512i b = lookUpPlane(table.planes[0], indices, upper);
    const __m512i g = lookUpPlane(table.planes[1], indices, upper);
    const __m512i r = lookUpPlane(table.planes[2], indices, upper);
    const __m512i alpha = _mm512_set1_epi8(static_cast<char>(0xFF));
    const __m512i blueGreen[2] = {_mm512_unpacklo_epi8(b, g), _mm512_unpackhi_epi8(b, g)};
    const __m512i redAlpha[2] = {_mm512_unpacklo_epi8(r, alpha), _mm512_unpackhi_epi8(r, alpha)};
    return {{_mm512_unpacklo_epi16(blueGreen[0], redAlpha[0]),
             _mm512_unpackhi_epi16(blueGreen[0], redAlpha[0]),
             _mm512_unpacklo_epi16(blueGreen[1], redAlpha[1]),
             _mm512_unpackhi_epi16(blueGreen[1], redAlpha[1])}};
}

// The first `n` (at most 64) of `src`'s indices looked up into `dst`; not
// one byte more is read or written.
BMP_PERMUTE_TARGET inline void lookUpBlock(const PermuteTable &table, const std::uint8_t *src,
                                           std::uint32_t *dst, std::uint32_t n)
{
    const __mmask64 present = n >= kPermuteBlock ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
    const Pixels64 pixels = lookUp64(table, _mm512_maskz_loadu_epi8(present, src));
    // Only the stores that hold pixels: the others would take the store
    // port's time all the same.
    for (std::uint32_t k = 0; k < permute_detail::kLanes && 16 * k < n; ++k)
        _mm512_mask_storeu_epi32(dst + 16 * k, static_cast<__mmask16>(present >> 16 * k),
                                 pixels.sixteen[k]);
}

} // namespace bmp

#endif
