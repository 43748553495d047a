#include "bmp/uncompressed.h"

#include "bmp/argb.h"

#include <algorithm>

namespace bmp {
namespace {

// Whether any of the pixels has an alpha other than 0: one OR over the row,
// which the compiler vectorises.
bool anyAlpha(const std::uint32_t *pixels, std::uint32_t count)
{
    std::uint32_t all = 0;
    for (std::uint32_t x = 0; x < count; ++x)
        all |= pixels[x];
    return (all & kOpaque) != 0;
}

void makeOpaque(std::uint32_t *pixels, std::uint32_t count)
{
    for (std::uint32_t x = 0; x < count; ++x)
        pixels[x] |= kOpaque;
}

} // namespace

void decodeUncompressed(std::span<const std::uint8_t> data, std::uint32_t bitCount, RowFunction row,
                        const RowContext &context, const Canvas &canvas)
{
    const std::uint64_t rowBits = std::uint64_t{canvas.width} * bitCount;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // Only whole pixels are decoded from a row that the data cuts short.
    const auto pixelsIn = [&](std::uint32_t n) {
        const std::uint64_t at = n * stride;
        const std::uint64_t available = at < data.size() ? data.size() - at : 0;
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(canvas.width, available * 8 / bitCount));
    };
    // Only a row converted while no alpha has been seen yet is looked at,
    // while it is still in the cache.
    bool alphaSeen = context.fields.alpha.bits == 0;
    for (std::uint32_t n = 0; n < canvas.height; ++n) {
        std::uint32_t *out = canvas.fileRow(n);
        const std::uint32_t count = pixelsIn(n);
        if (count > 0)
            row(data.data() + n * stride, out, count, context);
        alphaSeen = alphaSeen || anyAlpha(out, count);
        std::fill(out + count, out + canvas.width, 0u);
    }
    // Encoders write an alpha mask and leave the alpha 0 in every pixel: such
    // a picture is meant to be opaque. Pixels the data does not reach stay
    // transparent.
    if (!alphaSeen) {
        for (std::uint32_t n = 0; n < canvas.height; ++n)
            makeOpaque(canvas.fileRow(n), pixelsIn(n));
    }
}

} // namespace bmp
