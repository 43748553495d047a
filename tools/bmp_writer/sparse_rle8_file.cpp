/*
 * Joins a fixed RLE8 stream to a header of the requested dimensions, so the file's length does not
 * depend on `side`.
 */
#include "bmp_writer/sparse_rle8_file.h"

#include "bmp_writer/bmp_file.h"
#include "bmp_writer/rle_writer.h"

namespace bmpwriter {

Bytes sparseRle8File(int side)
{
    constexpr int kRunLength = 200;
    constexpr std::uint32_t kColour = 0x3050d0;
    BmpFile file;
    file.info.width = side;
    file.info.height = side;
    file.info.bitCount = 8;
    file.info.compression = kRle8;
    file.info.colorsUsed = 1;
    file.palette = {kColour};
    // The stream is 8 bytes, four codes of two. bytes() refers into the temporary writer, so the
    // data has to be copied within this statement, as the assignment does.
    file.pixels = RleWriter(RleWriter::Kind::Rle8)
                      .run(kRunLength, 0)
                      .endOfLine()
                      .run(kRunLength, 0)
                      .endOfBitmap()
                      .bytes();
    file.info.imageSize = static_cast<std::uint32_t>(file.pixels.size());
    return file.write();
}

} // namespace bmpwriter
