#include "bmp/uncompressed.h"

#include <algorithm>

namespace bmp {

void decodeUncompressed(std::span<const std::uint8_t> data, std::uint32_t bitCount, RowFunction row,
                        const RowContext &context, const Canvas &canvas)
{
    const std::uint64_t rowBits = std::uint64_t{canvas.width} * bitCount;
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    std::uint64_t at = 0;
    for (std::uint32_t n = 0; n < canvas.height; ++n, at += stride) {
        std::uint32_t *out = canvas.fileRow(n);
        const std::uint64_t available = at < data.size() ? data.size() - at : 0;
        // Only whole pixels are decoded from a row that the data cuts short.
        const std::uint32_t count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(canvas.width, available * 8 / bitCount));
        if (count > 0)
            row(data.data() + at, out, count, context);
        std::fill(out + count, out + canvas.width, 0u);
    }
}

} // namespace bmp
