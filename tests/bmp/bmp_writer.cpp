/*
 * Turns a described BMP into bytes, checking almost nothing, so a header that contradicts its data
 * is written as given. packImage() lays samples out as stored rows through packRow(), and the
 * result serves as the pixels of a BmpFile. BmpFile::write() then joins file header, info header,
 * masks, palette, gap, pixels and trailer. Multi-byte header fields go through putU16(), low byte
 * first whatever the host's byte order.
 */
#include "bmp_writer.h"

#include <stdexcept>

namespace bmptest {

void putU16(Bytes &out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(Bytes &out, std::uint32_t v)
{
    putU16(out, static_cast<std::uint16_t>(v));
    putU16(out, static_cast<std::uint16_t>(v >> 16));
}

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
    // The 12-byte header keeps only the low 16 bits of each side, so a negative height would come
    // out as a large positive one.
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
    putU32(out, 2835); // 72 dpi
    putU32(out, 2835);
    putU32(out, colorsUsed);
    putU32(out, colorsImportant);
    // Writes the full 124 bytes for each of these sizes; the final resize cuts them to the
    // declared length. A size of 52 thus keeps red, green and blue masks but loses alpha.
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
    // Also pads with zeros: size 64 has 40 bytes written and 24 added. At least the size field
    // itself remains.
    out.resize(size < 4 ? 4 : size);
    return out;
}

std::uint32_t BmpFile::naturalPixelOffset() const
{
    // Must match what write() emits, which is 3 or 4 bytes per palette entry. A 40-byte header
    // with three masks gives 14 + 40 + 12 = 66.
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
    out.resize(2);
    // An explicit size or offset changes only the field, not where the bytes land.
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

Bytes packRow(int bitCount, const std::vector<std::uint64_t> &samples)
{
    Bytes row;
    if (bitCount < 8) {
        const int perByte = 8 / bitCount;
        for (std::size_t i = 0; i < samples.size(); i += perByte) {
            std::uint8_t byte = 0;
            for (int k = 0; k < perByte; ++k) {
                const std::uint64_t v = i + k < samples.size() ? samples[i + k] : 0;
                // The first sample takes the highest bits: 4-bit samples 1, 2, 3 become 0x12,
                // 0x30. Samples are not masked, so one wider than bitCount spills into its
                // neighbour.
                byte |= static_cast<std::uint8_t>(v << (8 - bitCount * (k + 1)));
            }
            row.push_back(byte);
        }
    } else {
        for (std::uint64_t v : samples)
            for (int shift = 0; shift < bitCount; shift += 8)
                row.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    // Rows end on a 4-byte boundary: three 24-bit pixels take 9 bytes, padded to 12.
    row.resize((row.size() + 3) / 4 * 4);
    return row;
}

Bytes packImage(int bitCount, int width, const std::vector<std::uint64_t> &samples, bool topDown)
{
    // The width test comes first, as it also keeps the remainder from dividing by zero.
    if (width <= 0 || samples.size() % width != 0)
        throw std::invalid_argument("samples do not fill whole rows");
    const std::size_t height = samples.size() / width;
    Bytes out;
    for (std::size_t i = 0; i < height; ++i) {
        const std::size_t row = topDown ? i : height - 1 - i;
        const auto first = samples.begin() + static_cast<std::ptrdiff_t>(row * width);
        const Bytes packed = packRow(bitCount, {first, first + width});
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

std::uint64_t sample64(std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t a)
{
    // Goes through uint16_t because widening a negative value directly would set all the higher
    // bits and overwrite the other channels.
    auto u = [](std::int16_t v) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v));
    };
    return u(b) | u(g) << 16 | u(r) << 32 | u(a) << 48;
}

} // namespace bmptest
