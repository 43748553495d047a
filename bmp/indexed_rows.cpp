/*
 * Turns rows of 1-, 2-, 4- and 8-bit palette indices into 32-bit pixels. indexedRow chooses one
 * row function from the depth, the pixel count and what the processor supports, and that function
 * then takes its colours from the RowContext. The palette must be in the context before that
 * choice, because the permute versions read a split copy of it made there.
 */
#include "bmp/indexed_rows.h"

#include "bmp/colour_spans.h"
#include "bmp/streaming.h"

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(BMP_HAS_PERMUTE)
#include "bmp/permute_lookup.h"
#endif

namespace bmp {
namespace {

// 1 and 2 bits per pixel.
template <unsigned Bits>
void indexed(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
             const RowContext &context)
{
    // The leftmost pixel sits in the highest bits: with 2 bits each, the byte 0x1B is shifted by
    // 6, 4, 2 and 0 and gives the indices 0, 1, 2 and 3.
    constexpr unsigned perByte = 8 / Bits;
    constexpr unsigned indexMask = (1u << Bits) - 1;
    const std::uint32_t *palette = context.palette.data();
    std::uint32_t x = 0;
    for (; x + perByte <= count; x += perByte) {
        const unsigned byte = *src++;
        for (unsigned i = 0; i < perByte; ++i)
            dst[x + i] = palette[(byte >> (8 - Bits * (i + 1))) & indexMask];
    }
    // A last, partly used byte is read only when pixels remain, so a row that fills its bytes
    // reads nothing beyond them: 10 pixels of 1 bit take one whole byte, then the top two bits of
    // the next.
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

void indexed4(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
              const RowContext &context)
{
    expandNibbles(src, dst, count, context.palette.data());
}

} // namespace

#if defined(__SSE2__)
// Four pixels to a streaming store, for a large picture; such stores need
// aligned addresses, so the pixels up to the first such one go one by one.
void indexed8Streaming(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                       const RowContext &context)
{
    constexpr std::uintptr_t kAlign = 16;
    const std::uint32_t *palette = context.palette.data();
    std::uint32_t x = 0;
    // Pixels are 4 bytes, so at most three go singly before a 16-byte boundary.
    for (; x < count && reinterpret_cast<std::uintptr_t>(dst + x) % kAlign != 0; ++x)
        dst[x] = palette[src[x]];
    for (; x + 4 <= count; x += 4) {
        // The first argument lands in the lowest lane, which keeps the pixels in order in memory.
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

#if defined(BMP_HAS_PERMUTE)

BMP_PERMUTE_TARGET void expandPermuted(const std::uint8_t *src, std::uint32_t *dst,
                                       std::uint32_t count, const PaletteBytes &bytes)
{
    const PermuteTable table = permuteTable(bytes);
    // The count passed is all that remains of the row, so lookUpBlock itself has to stop at one
    // block.
    for (std::uint32_t x = 0; x < count; x += kPermuteBlock)
        lookUpBlock(table, src + x, dst + x, count - x);
}

void indexed8Permute(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
                     const RowContext &context)
{
    expandPermuted(src, dst, count, context.paletteBytes);
}

// As indexed8Streaming: the pixels up to the first 64-byte boundary and
// after the last whole block by exact masked stores, the blocks between by
// aligned streaming stores.
BMP_PERMUTE_TARGET void indexed8PermuteStreaming(const std::uint8_t *src, std::uint32_t *dst,
                                                 std::uint32_t count, const RowContext &context)
{
    constexpr std::uintptr_t kLine = 64;
    const PermuteTable table = permuteTable(context.paletteBytes);
    const auto address = reinterpret_cast<std::uintptr_t>(dst);
    // Pixels before the next 64-byte boundary: an address 40 past one leaves 24 bytes, so 6
    // pixels. The outer remainder turns a full 64 into 0 for an address already aligned, and the
    // minimum keeps a short row from being overrun.
    const std::uint32_t head = std::min<std::uint32_t>(
        count, static_cast<std::uint32_t>((kLine - address % kLine) % kLine / sizeof *dst));
    lookUpBlock(table, src, dst, head);
    std::uint32_t x = head;
    for (; x + kPermuteBlock <= count; x += kPermuteBlock) {
        // The head aligns only the destination, so the source needs an unaligned load.
        const Pixels64 pixels = lookUp64(table, _mm512_loadu_si512(src + x));
        for (std::uint32_t k = 0; k < kPermuteBlock / 16; ++k)
            _mm512_stream_si512(reinterpret_cast<__m512i *>(dst + x + 16 * k), pixels.sixteen[k]);
    }
    lookUpBlock(table, src + x, dst + x, count - x);
    _mm_sfence();
}

// Both features are asked for at run time; indexedRow hands out the permute functions only when
// this holds.
bool permuteSupported()
{
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
}

// Regroups the palette by byte position: the lowest bytes of all entries come first, then the
// second bytes, then the third. An entry 0xFF112233 at i puts 0x33 at i, 0x22 one plane later and
// 0x11 two planes later; its top byte is not kept.
PaletteBytes splitPalette(const Palette &palette)
{
    PaletteBytes bytes;
    for (std::size_t i = 0; i < kPlaneBytes; ++i) {
        for (std::size_t colour = 0; colour < 3; ++colour)
            bytes[colour * kPlaneBytes + i] = static_cast<std::uint8_t>(palette[i] >> 8 * colour);
    }
    return bytes;
}

#endif

RowFunction indexedRow(std::uint32_t bitCount, std::uint64_t pixelCount, RowContext &context)
{
#if defined(BMP_HAS_PERMUTE)
    // Tested before the SSE2 path, so a processor with the permutes uses them for small and large
    // pictures alike. The split palette is a snapshot: changing the context's palette afterwards
    // does not reach these functions.
    if (bitCount == 8 && permuteSupported()) {
        context.paletteBytes = splitPalette(context.palette);
        return streamingPays(pixelCount) ? indexed8PermuteStreaming : indexed8Permute;
    }
#else
    static_cast<void>(context);
#endif
#if defined(__SSE2__)
    if (bitCount == 8 && streamingPays(pixelCount))
        return indexed8Streaming;
#else
    static_cast<void>(pixelCount);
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
