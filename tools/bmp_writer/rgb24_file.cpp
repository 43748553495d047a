/*
 * Wraps packed 24-bit rows in a BMP whose info header keeps its default size of 40 bytes.
 */
#include "bmp_writer/rgb24_file.h"

#include "bmp_writer/bmp_file.h"
#include "bmp_writer/pixels.h"

namespace bmpwriter {

Bytes rgb24File(int width, const std::vector<std::uint32_t> &rgb)
{
    constexpr int kBitCount = 24;
    BmpFile file;
    file.pixels = packImage(kBitCount, width, {rgb.begin(), rgb.end()});
    file.info.width = width;
    file.info.height = static_cast<std::int32_t>(rgb.size() / static_cast<std::size_t>(width));
    file.info.bitCount = kBitCount;
    // Counts the row padding too: six pixels at width 3 make two rows of 12 bytes, so 24.
    file.info.imageSize = static_cast<std::uint32_t>(file.pixels.size());
    file.info.xPixelsPerMetre = kPixelsPerMetreAt96Dpi;
    file.info.yPixelsPerMetre = kPixelsPerMetreAt96Dpi;
    return file.write();
}

} // namespace bmpwriter
