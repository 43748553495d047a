/*
 * Builds complete BMP files in memory, so that decoders can be timed on the same input in every
 * run. A picture starts as computed samples or as banded palette rows; bmpwriter packs the samples
 * or collects run-length operations, and BmpFile::write turns header, palette and pixels into the
 * returned bytes. Each picture makes its own Noise from one fixed seed, so equal arguments give
 * equal files, whatever was built before. Within a picture the rows share that generator, so
 * adding or reordering draws changes the pixels that follow.
 */
#include "bench_inputs.h"

#include "bmp_writer/bmp_file.h"
#include "bmp_writer/pixels.h"
#include "bmp_writer/rle_writer.h"

#include <algorithm>
#include <bit>

namespace bench {
namespace {

// A xorshift generator. Each of its three steps can be undone, so a state other than zero never
// becomes zero, where it would stay for good; the seed must therefore not be zero.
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

// Grain can push a gradient outside 0 to 255; without the clamp, -3 would wrap to 253, a bright
// speck in a dark corner.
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
        // One draw settles the stretch: its remainder by 48 gives the length, bits 8 and 9 whether
        // it is noisy (one value in four), and bits 16 to 23 the index that a plain run repeats.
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
    // The last stretch may pass the width by up to 47 pixels; the excess is cut here.
    row.resize(static_cast<std::size_t>(width));
    return row;
}

// Encodes one row: runs of three or more as encoded runs, the rest as
// absolute stretches (three or more pixels) or short runs.
void encodeRle8Row(const std::vector<std::uint8_t> &row, bmpwriter::RleWriter &out)
{
    const std::size_t width = row.size();
    std::size_t x = 0;
    // Counts the equal pixels from `at` on, up to 255, because an encoded run holds its length in
    // one byte.
    auto runAt = [&](std::size_t at) {
        std::size_t n = 1;
        while (at + n < width && n < 255 && row[at + n] == row[at])
            ++n;
        return n;
    };
    while (x < width) {
        const std::size_t run = runAt(x);
        if (run >= 3) {
            out.run(static_cast<int>(run), row[x]);
            x += run;
            continue;
        }
        // Grows the stretch until a run of three starts, the row ends or 255 pixels are taken. The
        // run at x is shorter than three here, so at least one pixel is taken and the outer loop
        // moves on.
        std::size_t end = x;
        while (end < width && end - x < 255 && runAt(end) < 3)
            ++end;
        // After a zero byte, RLE reads 0, 1 and 2 as end of line, end of bitmap and delta, so an
        // absolute stretch needs three pixels. The row 5 5 7 7 7 stops with `end` at 2 and writes
        // two runs of one 5, then one run of three 7s.
        if (end - x < 3) {
            for (; x < end; ++x)
                out.run(1, row[x]);
            continue;
        }
        out.literal({row.begin() + static_cast<std::ptrdiff_t>(x),
                     row.begin() + static_cast<std::ptrdiff_t>(end)});
        x = end;
    }
}

// The same for RLE4, whose indices are nibbles: a run repeats one index, as
// a byte holding it twice.
void encodeRle4Row(const std::vector<std::uint8_t> &row, bmpwriter::RleWriter &out)
{
    constexpr std::uint8_t kNibble = 15;
    std::vector<std::uint8_t> nibbles(row.size());
    std::transform(row.begin(), row.end(), nibbles.begin(),
                   [](std::uint8_t v) { return static_cast<std::uint8_t>(v & kNibble); });
    // This scratch writer receives runs and literals but no line or bitmap ends, so in its bytes a
    // zero count can only start a literal.
    bmpwriter::RleWriter runs(bmpwriter::RleWriter::Kind::Rle8);
    encodeRle8Row(nibbles, runs);
    // Re-encode the RLE8 ops of the nibbles: a run's index doubled, literals as they are.
    const bmpwriter::Bytes &ops = runs.bytes();
    for (std::size_t at = 0; at + 1 < ops.size();) {
        if (ops[at] > 0) {
            // Index 0x0A becomes 0xAA: an RLE4 run alternates between the two nibbles of its byte,
            // and equal nibbles repeat one index.
            out.run(ops[at], static_cast<std::uint32_t>(ops[at + 1] << 4 | ops[at + 1]));
            at += 2;
            continue;
        }
        const std::size_t n = ops[at + 1];
        out.literal({ops.begin() + static_cast<std::ptrdiff_t>(at + 2),
                     ops.begin() + static_cast<std::ptrdiff_t>(at + 2 + n)});
        // Skips the two leading bytes, the n indices and the pad byte that follows an odd count: 6
        // bytes for n = 3.
        at += 2 + n + (n & 1);
    }
}

// Colours spread over the cube.
std::vector<std::uint32_t> spreadPalette(std::uint32_t colours)
{
    // The factor adds 1, 3 and 5 to the three bytes for each entry, carries included, so entry 2
    // is 0x02060A. From entry 254 on the product passes 24 bits and the mask drops the excess.
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < colours; ++i)
        palette.push_back((i * 0x010305u) & 0xFFFFFF);
    return palette;
}

bmpwriter::BmpFile fileOf(int width, int height, int bitCount, std::uint32_t compression)
{
    bmpwriter::BmpFile file;
    file.info.width = width;
    file.info.height = height;
    file.info.bitCount = static_cast<std::uint16_t>(bitCount);
    file.info.compression = compression;
    return file;
}

// A gradient with grain, 24 bits per pixel.
bmpwriter::BmpFile bgr24Picture(int width, int height)
{
    constexpr int kBitCount = 24;
    std::vector<std::uint64_t> samples;
    samples.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Noise noise;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // From -8 to 7, and the same for all three channels, so the grain changes brightness
            // rather than adding coloured specks.
            const int grain = static_cast<int>(noise.next() % 16) - 8;
            const std::uint64_t blue = clampByte(x * 255 / width + grain);
            const std::uint64_t green = clampByte(y * 255 / height + grain);
            const std::uint64_t red = clampByte((x + y) * 255 / (width + height) + grain);
            samples.push_back(red << 16 | green << 8 | blue);
        }
    }
    bmpwriter::BmpFile file = fileOf(width, height, kBitCount, bmpwriter::kRgb);
    file.pixels = bmpwriter::packImage(kBitCount, width, samples);
    return file;
}

// A run-length picture of banded rows, each encoded by `encodeRow`.
Bytes runLengthFile(int width, int height, int bitCount,
                    void (*encodeRow)(const std::vector<std::uint8_t> &, bmpwriter::RleWriter &))
{
    // A bitCount other than 8 is written as RLE4, so callers pass 8 or 4 together with the
    // matching row encoder.
    const bool rle8 = bitCount == 8;
    bmpwriter::BmpFile file =
        fileOf(width, height, bitCount, rle8 ? bmpwriter::kRle8 : bmpwriter::kRle4);
    file.palette = spreadPalette(1 << bitCount);
    bmpwriter::RleWriter rle(rle8 ? bmpwriter::RleWriter::Kind::Rle8
                                  : bmpwriter::RleWriter::Kind::Rle4);
    Noise noise;
    for (int y = 0; y < height; ++y) {
        encodeRow(bandedRow(width, noise), rle);
        // The end of the bitmap takes the place of the last row's end of line.
        if (y + 1 < height)
            rle.endOfLine();
        else
            rle.endOfBitmap();
    }
    file.pixels = rle.bytes();
    return file.write();
}

} // namespace

Bytes bgr24File(int width, int height)
{
    return bgr24Picture(width, height).write();
}

Bytes bgr24FileWithProfile(int width, int height, const Bytes &profile)
{
    constexpr std::uint32_t kHeaderV5 = 124, kFileHeader = 14;
    bmpwriter::BmpFile file = bgr24Picture(width, height);
    file.info.size = kHeaderV5;
    file.info.csType = bmpwriter::kCsEmbedded;
    file.trailer = profile;
    // The header counts the profile's offset from its own start, not from the start of the file,
    // so the 14 bytes of the file header are taken off.
    file.info.profileData = file.trailerOffset() - kFileHeader;
    file.info.profileSize = static_cast<std::uint32_t>(profile.size());
    return file.write();
}

Bytes palette8File(int width, int height)
{
    constexpr int kBitCount = 8;
    bmpwriter::BmpFile file = fileOf(width, height, kBitCount, bmpwriter::kRgb);
    file.palette = spreadPalette(256);
    std::vector<std::uint64_t> samples;
    samples.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // A fresh generator and the same order of rows as in runLengthFile: for one size, these are
    // the very indices that rle8File encodes.
    Noise noise;
    for (int y = 0; y < height; ++y) {
        for (std::uint8_t index : bandedRow(width, noise))
            samples.push_back(index);
    }
    file.pixels = bmpwriter::packImage(kBitCount, width, samples);
    return file.write();
}

Bytes rle8File(int width, int height)
{
    return runLengthFile(width, height, 8, encodeRle8Row);
}

Bytes rle4File(int width, int height)
{
    return runLengthFile(width, height, 4, encodeRle4Row);
}

Bytes bitFieldsFile(int width, int height, int bitCount, const Masks &masks)
{
    constexpr std::uint32_t kV4HeaderSize = 108;
    bmpwriter::BmpFile file = fileOf(width, height, bitCount, bmpwriter::kBitfields);
    file.info.size = kV4HeaderSize;
    file.info.redMask = masks.red;
    file.info.greenMask = masks.green;
    file.info.blueMask = masks.blue;
    file.info.alphaMask = masks.alpha;
    file.info.csType = bmpwriter::kCsSrgb;
    const std::uint32_t channelMasks[4] = {masks.red, masks.green, masks.blue, masks.alpha};
    std::vector<std::uint64_t> samples;
    samples.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    Noise noise;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t r = noise.next();
            // Red grows to the right, green downwards, blue is noise and alpha stays between 192
            // and 255. The order must match channelMasks.
            const std::uint32_t levels[4] = {static_cast<std::uint32_t>(x * 255 / width),
                                             static_cast<std::uint32_t>(y * 255 / height), r & 0xFF,
                                             0xC0 + (r >> 8) % 64};
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                const std::uint32_t mask = channelMasks[c];
                // A zero mask means that the channel is absent; its 32 trailing zeros would also
                // make the shift below undefined.
                if (mask == 0)
                    continue;
                // The count of set bits serves as the channel's width, so the bits of a mask must
                // be adjacent. A full mask gets its top value directly, as shifting a 32-bit one
                // by 32 is undefined.
                const int bits = std::popcount(mask);
                const std::uint32_t top = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
                // Scales 0..255 to 0..top, rounded to the nearest. With mask 0x7C00, top is 31 and
                // level 128 gives (3968 + 127) / 255 = 16, stored as 0x4000. The product is taken
                // in 64 bits because a wide mask would overflow 32.
                const std::uint32_t value =
                    static_cast<std::uint32_t>((std::uint64_t{levels[c]} * top + 127) / 255);
                pixel |= value << std::countr_zero(mask);
            }
            samples.push_back(pixel);
        }
    }
    file.pixels = bmpwriter::packImage(bitCount, width, samples);
    return file.write();
}

} // namespace bench
