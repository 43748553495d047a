#include "bmp/bmp.h"
#include "bmp/canvas.h"
#include "bmp/embedded.h"
#include "bmp/header.h"
#include "bmp/huffman.h"
#include "bmp/palette.h"
#include "bmp/pixel_allocation.h"
#include "bmp/rle.h"
#include "bmp/rows.h"
#include "bmp/uncompressed.h"

#include <algorithm>

namespace bmp {
namespace {

Result failure(Outcome why)
{
    Result result;
    static_cast<Outcome &>(result) = std::move(why);
    return result;
}

void decodePixels(const ByteReader &file, const Header &header, RowContext &context,
                  const Canvas &canvas)
{
    // Compressed data runs to its end code or the end of the file; rows are
    // as many as the header gives.
    const std::span<const std::uint8_t> data = compressedData(file, header);
    const auto transparent = [&] {
        std::fill_n(canvas.pixels, std::uint64_t{canvas.width} * canvas.height, 0u);
    };
    switch (header.compression) {
    case Compression::Rle8:
        decodeRle8(data, context.palette, canvas);
        break;
    case Compression::Rle4:
        decodeRle4(data, context.palette, canvas);
        break;
    case Compression::Rle24:
        decodeRle24(data, canvas);
        break;
    case Compression::Huffman1D:
        transparent();
        decodeHuffman1D(data, context.palette, canvas);
        break;
    default:
        decodeUncompressed(file.from(header.dataOffset), header.bitCount,
                           prepareRows(header, context), context, canvas);
        break;
    }
}

} // namespace

Result decode(std::span<const std::uint8_t> bytes)
{
    const ByteReader file(bytes);
    HeaderResult parsed = parseHeader(file);
    if (!parsed.ok)
        return failure(std::move(parsed));
    const Header &header = parsed.header;

    RowContext context;
    if (header.bitCount == 16 || header.bitCount == 32) {
        std::string why = analyseMasks(header.masks, header.bitCount, context.fields);
        if (!why.empty())
            return failure({.kind = ReasonKind::PixelData, .error = std::move(why)});
    }

    Result result;
    // A header of width or height 0 is valid and describes an empty picture.
    if (header.width == 0 || header.height == 0) {
        result.ok = true;
        return result;
    }
    Image &image = result.image;
    image.width = header.width;
    image.height = header.height;
    takeProfile(file, header, image);
    image.renderingIntent = header.renderingIntent;
    image.calibrated = header.calibrated;

    if (header.compression == Compression::Jpeg || header.compression == Compression::Png) {
        // The stream's own format decides its depth; the header's bit count means nothing here.
        takeEmbeddedStream(file, header, image);
    } else {
        image.monochrome = header.bitCount == 1;
        if (header.bitCount <= 8)
            context.palette = readPalette(file, header);
        // The header parser has bounded width * height by kMaxPixelCount.
        const std::uint64_t count = std::uint64_t{header.width} * header.height;
        image.pixels = allocatePixels(count);
        const Canvas canvas{image.pixels.get(), header.width, header.height, header.topDown};
        decodePixels(file, header, context, canvas);
    }
    result.ok = true;
    return result;
}

} // namespace bmp
