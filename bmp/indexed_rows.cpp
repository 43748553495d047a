#include "bmp/indexed_rows.h"

namespace bmp {
namespace {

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

} // namespace

RowFunction indexedRow(std::uint32_t bitCount)
{
    switch (bitCount) {
    case 1:
        return indexed<1>;
    case 2:
        return indexed<2>;
    case 4:
        return indexed<4>;
    default:
        return indexed<8>;
    }
}

} // namespace bmp
