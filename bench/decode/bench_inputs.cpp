#include "bench_inputs.h"

#include <algorithm>
#include <bit>

namespace bench {
namespace {

void putU16(Bytes &out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putU32(Bytes &out, std::uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

class Noise
{
public:
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    std::uint32_t state_ = 0x9E3779B9;
};

// File header and info header; the pixel data follows `extra` further bytes.
Bytes headers(std::uint32_t infoSize, int width, int height, int bitCount,
              std::uint32_t compression, std::uint32_t extra)
{
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    putU32(out, 0); // file size: not needed by readers
    putU32(out, 0);
    putU32(out, 14 + infoSize + extra);
    putU32(out, infoSize);
    putU32(out, static_cast<std::uint32_t>(width));
    putU32(out, static_cast<std::uint32_t>(height));
    putU16(out, 1);
    putU16(out, static_cast<std::uint32_t>(bitCount));
    putU32(out, compression);
    for (int i = 0; i < 5; ++i) // image size, resolution, colours used and important
        putU32(out, 0);
    return out;
}

void fixFileSize(Bytes &file)
{
    const auto size = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i)
        file[2 + i] = static_cast<std::uint8_t>(size >> (8 * i));
}

std::uint8_t clampByte(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

// Indices of one row of a banded picture: runs of 1 to 48 pixels, a few noisy stretches.
std::vector<std::uint8_t> bandedRow(int width, Noise &noise)
{
    std::vector<std::uint8_t> row;
    row.reserve(static_cast<std::size_t>(width));
    while (static_cast<int>(row.size()) < width) {
        const std::uint32_t r = noise.next();
        const int length = 1 + static_cast<int>(r % 48);
        if ((r >> 8) % 4 == 0) {
            for (int i = 0; i < length; ++i)
                row.push_back(static_cast<std::uint8_t>(noise.next()));
        } else {
            row.insert(row.end(), static_cast<std::size_t>(length),
                       static_cast<std::uint8_t>(r >> 16));
        }
    }
    row.resize(static_cast<std::size_t>(width));
    return row;
}

// Encodes one row: runs of three or more as encoded runs, the rest as
// absolute stretches (three or more pixels) or short runs.
void encodeRle8Row(const std::vector<std::uint8_t> &row, Bytes &out)
{
    const std::size_t width = row.size();
    std::size_t x = 0;
    auto runAt = [&](std::size_t at) {
        std::size_t n = 1;
        while (at + n < width && n < 255 && row[at + n] == row[at])
            ++n;
        return n;
    };
    while (x < width) {
        const std::size_t run = runAt(x);
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        std::size_t end = x;
        while (end < width && end - x < 255 && runAt(end) < 3)
            ++end;
        const std::size_t n = end - x;
        if (n < 3) {
            for (; x < end; ++x) {
                out.push_back(1);
                out.push_back(row[x]);
            }
            continue;
        }
        out.push_back(0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(x),
                   row.begin() + static_cast<std::ptrdiff_t>(end));
        if (n % 2)
            out.push_back(0);
        x = end;
    }
    out.push_back(0); // end of line
    out.push_back(0);
}

} // namespace

Bytes bgr24File(int width, int height)
{
    Bytes out = headers(40, width, height, 24, 0, 0);
    const int stride = (width * 3 + 3) / 4 * 4;
    Noise noise;
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const int grain = static_cast<int>(noise.next() % 16) - 8;
            out.push_back(clampByte(x * 255 / width + grain));
            out.push_back(clampByte(y * 255 / height + grain));
            out.push_back(clampByte((x + y) * 255 / (width + height) + grain));
        }
        out.resize(rowStart + static_cast<std::size_t>(stride), 0);
    }
    fixFileSize(out);
    return out;
}

Bytes rle8File(int width, int height)
{
    Bytes out = headers(40, width, height, 8, 1, 256 * 4);
    for (std::uint32_t i = 0; i < 256; ++i)
        putU32(out, (i * 0x010305u) & 0xFFFFFF);
    Noise noise;
    for (int y = 0; y < height; ++y)
        encodeRle8Row(bandedRow(width, noise), out);
    out.back() = 1; // the last end of line becomes end of bitmap
    fixFileSize(out);
    return out;
}

Bytes bitFieldsFile(int width, int height, int bitCount, const Masks &masks)
{
    Bytes out = headers(108, width, height, bitCount, 3, 0);
    const std::size_t stride = static_cast<std::size_t>((width * bitCount / 8 + 3) / 4 * 4);
    putU32(out, masks.red);
    putU32(out, masks.green);
    putU32(out, masks.blue);
    putU32(out, masks.alpha);
    putU32(out, 0x73524742); // 'sRGB'
    out.resize(14 + 108, 0); // end points and gamma
    const std::uint32_t channelMasks[4] = {masks.red, masks.green, masks.blue, masks.alpha};
    Noise noise;
    for (int y = 0; y < height; ++y) {
        const std::size_t rowStart = out.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = noise.next();
            const std::uint32_t levels[4] = {static_cast<std::uint32_t>(x * 255 / width),
                                             static_cast<std::uint32_t>(y * 255 / height), r & 0xFF,
                                             0xC0 + (r >> 8) % 64};
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t mask = channelMasks[c];
                if (mask == 0)
                    continue;
                const int bits = std::popcount(mask);
                const std::uint32_t top = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
                const std::uint32_t value =
                    static_cast<std::uint32_t>((std::uint64_t{levels[c]} * top + 127) / 255);
                pixel |= value << std::countr_zero(mask);
            }
            if (bitCount == 16)
                putU16(out, pixel);
            else
                putU32(out, pixel);
        }
        out.resize(rowStart + stride, 0);
    }
    fixFileSize(out);
    return out;
}

} // namespace bench
