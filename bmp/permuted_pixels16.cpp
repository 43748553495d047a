#include "bmp/permuted_pixels16.h"

#if defined(BMP_HAS_PERMUTED_PIXELS16)

#include "bmp/permute_lookup.h"
#include "bmp/streaming.h"

#include <algorithm>
#include <array>

namespace bmp {
namespace {

constexpr std::uint32_t kWidestChannel = 6; // the bits of a byte permute's index
constexpr std::uint32_t kEntries = 1u << kWidestChannel;
constexpr std::uint32_t kBlock = 32;     // 16-bit pixels in a 512-bit register
constexpr std::uint32_t kHalfBlock = 16; // 32-bit pixels in one
constexpr __mmask64 kOddBytes = 0xAAAAAAAAAAAAAAAA;
constexpr __mmask64 kEvenBytes = ~kOddBytes;
constexpr __mmask64 kAllBytes = ~__mmask64{0};
constexpr std::uint8_t kOpaqueAlpha = 255;

using Table = std::array<std::uint8_t, kEntries>;
using Tables = std::array<Table, kWidestChannel + 1>;

// The scaled value of a channel of `bits` bits at every index: the index's
// bits above the channel's, which belong to the next channel up, change
// nothing. An absent channel (0 bits) is `absent` everywhere.
constexpr Tables scaledTables(std::uint8_t absent)
{
    Tables tables{};
    for (std::uint32_t bits = 0; bits <= kWidestChannel; ++bits) {
        for (std::uint32_t i = 0; i < kEntries; ++i)
            tables[bits][i] = bits == 0 ? absent : scaleToByte(i & ((1u << bits) - 1), bits);
    }
    return tables;
}
constexpr Tables kColourTables = scaledTables(0);
constexpr Tables kAlphaTables = scaledTables(kOpaqueAlpha);

// The 16-bit halves of 16 pixels, low (blue, green) from one register and
// high (red, alpha) from another, in the pixels' order, starting at pixel `first`.
constexpr std::array<std::uint16_t, kBlock> halvesInOrder(std::uint32_t first)
{
    std::array<std::uint16_t, kBlock> order{};
    for (std::uint32_t j = 0; j < kBlock; ++j)
        order[j] = static_cast<std::uint16_t>((j % 2 == 0 ? 0 : kBlock) + first + j / 2);
    return order;
}
constexpr std::array<std::uint16_t, kBlock> kFirstHalves = halvesInOrder(0);
constexpr std::array<std::uint16_t, kBlock> kSecondHalves = halvesInOrder(kHalfBlock);

struct ChannelLookup
{
    __m512i table;
    __m128i shift;
};

BMP_PERMUTE_TARGET inline ChannelLookup channelLookup(const Channel &c, const Tables &tables)
{
    return {_mm512_loadu_si512(tables[c.bits].data()),
            _mm_cvtsi32_si128(static_cast<int>(c.shift))};
}

struct Lookups
{
    ChannelLookup blue, green, red, alpha;
    __m512i firstHalves, secondHalves;
};

struct Pixels32
{
    __m512i first, second; // 16 pixels each
};

// Each channel moved down to the low bits of each pixel's low byte and
// looked up there; green and alpha are moved on into the high byte, as they
// go into odd bytes of the output.
template <bool HasAlpha>
BMP_PERMUTE_TARGET inline Pixels32 convert32(const Lookups &l, __m512i pixels)
{
    const __m512i blue = _mm512_maskz_permutexvar_epi8(
        kAllBytes, _mm512_srl_epi16(pixels, l.blue.shift), l.blue.table);
    const __m512i blueGreen = _mm512_mask_permutexvar_epi8(
        blue, kOddBytes, _mm512_slli_epi16(_mm512_srl_epi16(pixels, l.green.shift), 8),
        l.green.table);
    const __m512i redOnly = _mm512_srl_epi16(pixels, l.red.shift);
    __m512i redAlpha;
    if constexpr (HasAlpha) {
        const __m512i red = _mm512_maskz_permutexvar_epi8(kAllBytes, redOnly, l.red.table);
        redAlpha = _mm512_mask_permutexvar_epi8(
            red, kOddBytes, _mm512_slli_epi16(_mm512_srl_epi16(pixels, l.alpha.shift), 8),
            l.alpha.table);
    } else {
        const __m512i opaque = _mm512_set1_epi16(static_cast<short>(0xFF00));
        redAlpha = _mm512_mask_permutexvar_epi8(opaque, kEvenBytes, redOnly, l.red.table);
    }
    return {_mm512_permutex2var_epi16(blueGreen, l.firstHalves, redAlpha),
            _mm512_permutex2var_epi16(blueGreen, l.secondHalves, redAlpha)};
}

// The first `n` (fewer than 32) pixels by masked loads and stores: not one
// byte more is read or written.
template <bool HasAlpha>
BMP_PERMUTE_TARGET inline void convertFew(const Lookups &lookups, const std::uint8_t *src,
                                          std::uint32_t *dst, std::uint32_t n)
{
    const auto present = static_cast<__mmask32>((1u << n) - 1);
    const Pixels32 out = convert32<HasAlpha>(lookups, _mm512_maskz_loadu_epi16(present, src));
    _mm512_mask_storeu_epi32(dst, static_cast<__mmask16>(present), out.first);
    _mm512_mask_storeu_epi32(dst + kHalfBlock, static_cast<__mmask16>(present >> kHalfBlock),
                             out.second);
}

// With `Streaming`, for a picture larger than the caches, the whole blocks
// go by aligned streaming stores, and the pixels before the first 64-byte
// boundary by masked ones.
template <bool HasAlpha, bool Streaming>
BMP_PERMUTE_TARGET void permuted16(const std::uint8_t *__restrict src,
                                   std::uint32_t *__restrict dst, std::uint32_t count,
                                   const RowContext &context)
{
    constexpr std::uintptr_t kLine = 64;
    const BitFields &f = context.fields;
    const Lookups lookups{
        channelLookup(f.blue, kColourTables),    channelLookup(f.green, kColourTables),
        channelLookup(f.red, kColourTables),     channelLookup(f.alpha, kAlphaTables),
        _mm512_loadu_si512(kFirstHalves.data()), _mm512_loadu_si512(kSecondHalves.data())};
    std::uint32_t x = 0;
    if constexpr (Streaming) {
        const auto address = reinterpret_cast<std::uintptr_t>(dst);
        x = std::min<std::uint32_t>(
            count, static_cast<std::uint32_t>((kLine - address % kLine) % kLine / sizeof *dst));
        convertFew<HasAlpha>(lookups, src, dst, x);
    }
    for (; x + kBlock <= count; x += kBlock) {
        const Pixels32 out =
            convert32<HasAlpha>(lookups, _mm512_loadu_si512(src + 2 * std::size_t{x}));
        if constexpr (Streaming) {
            _mm512_stream_si512(reinterpret_cast<__m512i *>(dst + x), out.first);
            _mm512_stream_si512(reinterpret_cast<__m512i *>(dst + x + kHalfBlock), out.second);
        } else {
            _mm512_storeu_si512(dst + x, out.first);
            _mm512_storeu_si512(dst + x + kHalfBlock, out.second);
        }
    }
    if (x < count)
        convertFew<HasAlpha>(lookups, src + 2 * std::size_t{x}, dst + x, count - x);
    // Streaming stores are not ordered with the others: this orders them
    // before whatever hands the image to another thread.
    if constexpr (Streaming)
        _mm_sfence();
}

} // namespace

bool permutable16(const BitFields &f)
{
    return f.red.bits <= kWidestChannel && f.green.bits <= kWidestChannel &&
           f.blue.bits <= kWidestChannel && f.alpha.bits <= kWidestChannel;
}

RowFunction permuted16Row(const BitFields &fields, std::uint64_t pixelCount)
{
    if (streamingPays(pixelCount))
        return fields.alpha.bits == 0 ? permuted16<false, true> : permuted16<true, true>;
    return fields.alpha.bits == 0 ? permuted16<false, false> : permuted16<true, false>;
}

} // namespace bmp

#endif
