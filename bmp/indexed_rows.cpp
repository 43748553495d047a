#include "bmp/indexed_rows.h"

#include "bmp/colour_spans.h"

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

void indexed4(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count,
              const RowContext &context)
{
    expandNibbles(src, dst, count, context.palette.data());
}

} // namespace

RowFunction indexedRow(std::uint32_t bitCount)
{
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
