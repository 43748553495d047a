/*
 * Builds a BMP in memory from the fields it is given, without checking that they agree. write()
 * emits file header, info header, masks, palette, gap, pixels and trailer in that order.
 * naturalPixelOffset() adds up the parts before the pixels, so a part added there in one must be
 * added in the other.
 */
#include "bmp_writer/bmp_file.h"

namespace bmpwriter {

namespace {

bool isWindowsLayout(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

} // namespace

Bytes InfoHeader::serialize() const
{
    Bytes out;
    putU32(out, size);
    if (size == 12) {
        putU16(out, static_cast<std::uint16_t>(width));
        putU16(out, static_cast<std::uint16_t>(height));
        putU16(out, planes);
        putU16(out, bitCount);
        return out;
    }
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(height));
    putU16(out, planes);
    putU16(out, bitCount);
    putU32(out, compression);
    putU32(out, imageSize);
    putU32(out, static_cast<std::uint32_t>(xPixelsPerMetre));
    putU32(out, static_cast<std::uint32_t>(yPixelsPerMetre));
    putU32(out, colorsUsed);
    putU32(out, colorsImportant);
    if (isWindowsLayout(size)) {
        for (std::uint32_t mask : {redMask, greenMask, blueMask, alphaMask})
            putU32(out, mask);
        putU32(out, csType);
        out.resize(out.size() + 36 + 12); // endpoints and gamma
        putU32(out, intent);
        putU32(out, profileData);
        putU32(out, profileSize);
        putU32(out, 0);
    }
    // Cuts or zero-fills to the declared size: the Windows layout above comes to 124 bytes, so
    // size 40 drops the masks and all that follows. A size below 4 still keeps the whole size
    // field.
    out.resize(size < 4 ? 4 : size);
    return out;
}

std::uint32_t BmpFile::naturalPixelOffset() const
{
    // 14 is the file header's length. A 40-byte info header with two 4-byte palette entries gives
    // 14 + 40 + 8 = 62.
    return static_cast<std::uint32_t>(14 + info.serialize().size() + 4 * masksAfterHeader.size() +
                                      paletteEntrySize * palette.size() + gapBeforePixels);
}

std::uint32_t BmpFile::trailerOffset() const
{
    return naturalPixelOffset() + static_cast<std::uint32_t>(pixels.size());
}

Bytes BmpFile::write() const
{
    Bytes out(signature.begin(), signature.end());
    // A signature of another length is cut or zero-filled, so the fields after it keep their
    // offsets.
    out.resize(2);
    putU32(out, fileSize.value_or(trailerOffset() + static_cast<std::uint32_t>(trailer.size())));
    putU32(out, 0); // reserved
    putU32(out, pixelOffset.value_or(naturalPixelOffset()));
    const Bytes header = info.serialize();
    out.insert(out.end(), header.begin(), header.end());
    for (std::uint32_t mask : masksAfterHeader)
        putU32(out, mask);
    for (std::uint32_t rgb : palette) {
        out.push_back(static_cast<std::uint8_t>(rgb));
        out.push_back(static_cast<std::uint8_t>(rgb >> 8));
        out.push_back(static_cast<std::uint8_t>(rgb >> 16));
        if (paletteEntrySize == 4)
            out.push_back(0);
    }
    out.insert(out.end(), gapBeforePixels, 0xEE);
    out.insert(out.end(), pixels.begin(), pixels.end());
    out.insert(out.end(), trailer.begin(), trailer.end());
    return out;
}

} // namespace bmpwriter
