/*
 * Packs samples into BMP pixel data: packImage() splits them into rows, has packRow() pack and pad
 * each one, and joins the results in storage order.
 */
#include "bmp_writer/pixels.h"

#include <stdexcept>

namespace bmpwriter {

Bytes packRow(int bitCount, const std::vector<std::uint64_t> &samples)
{
    Bytes row;
    if (bitCount < 8) {
        const int perByte = 8 / bitCount;
        for (std::size_t i = 0; i < samples.size(); i += perByte) {
            std::uint8_t byte = 0;
            for (int k = 0; k < perByte; ++k) {
                const std::uint64_t v = i + k < samples.size() ? samples[i + k] : 0;
                // The first sample takes the top bits: 4-bit samples 1, 2, 3 give 0x12, 0x30.
                // Samples must fit `bitCount`, since nothing masks them here.
                byte |= static_cast<std::uint8_t>(v << (8 - bitCount * (k + 1)));
            }
            row.push_back(byte);
        }
    } else {
        for (std::uint64_t v : samples)
            for (int shift = 0; shift < bitCount; shift += 8)
                row.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    // Rounds up to a multiple of 4: three 24-bit pixels take 9 bytes and become 12.
    row.resize((row.size() + 3) / 4 * 4);
    return row;
}

Bytes packImage(int bitCount, int width, const std::vector<std::uint64_t> &samples, bool topDown)
{
    // The width test must come first, as it keeps zero out of the modulo. An empty sample list
    // passes and gives an empty result.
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
    auto u = [](std::int16_t v) {
        // Going through 16 bits stops sign extension: -1 becomes 0xffff instead of also setting
        // the bits of the channels above it.
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v));
    };
    return u(b) | u(g) << 16 | u(r) << 32 | u(a) << 48;
}

} // namespace bmpwriter
