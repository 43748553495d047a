/*
 * Turns rows of colour values into a complete BMP in memory: packImage() makes the pixel bytes,
 * and BmpFile::write() puts the headers in front of them.
 */
#include "bmp_writer/argb32_file.h"

#include "bmp_writer/bmp_file.h"
#include "bmp_writer/pixels.h"

namespace bmpwriter {

Bytes argb32File(int width, const std::vector<std::uint32_t> &argb)
{
    constexpr int kBitCount = 32;
    constexpr std::uint32_t kV4HeaderSize = 108;
    BmpFile file;
    // Packing comes first because it throws unless `width` is positive and the pixels fill whole
    // rows, which the height's division relies on. 0x80ff0000 is stored as 00 00 ff 80.
    file.pixels = packImage(kBitCount, width, {argb.begin(), argb.end()});
    file.info.size = kV4HeaderSize;
    file.info.width = width;
    file.info.height = static_cast<std::int32_t>(argb.size() / static_cast<std::size_t>(width));
    file.info.bitCount = kBitCount;
    file.info.compression = kBitfields;
    file.info.imageSize = static_cast<std::uint32_t>(file.pixels.size());
    file.info.xPixelsPerMetre = kPixelsPerMetreAt96Dpi;
    file.info.yPixelsPerMetre = kPixelsPerMetreAt96Dpi;
    file.info.redMask = 0x00ff0000;
    file.info.greenMask = 0x0000ff00;
    file.info.blueMask = 0x000000ff;
    file.info.alphaMask = 0xff000000;
    file.info.csType = kCsSrgb;
    return file.write();
}

} // namespace bmpwriter
