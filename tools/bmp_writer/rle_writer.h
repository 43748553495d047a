// Raw op streams of the BMP run-length codings (RLE8, RLE4 and the OS/2
// RLE24), written op by op so that a case can hold any sequence of codes,
// including ones an encoder would never emit.
#pragma once

#include "bmp_writer/bytes.h"

#include <vector>

namespace bmpwriter {

class RleWriter
{
public:
    enum class Kind
    {
        Rle8,
        Rle4,
        Rle24
    };
    explicit RleWriter(Kind kind) : kind_(kind) {}

    // `count` pixels of `value`: an index (RLE8), a byte holding two
    // alternating indexes, high nibble first (RLE4), or 0xRRGGBB (RLE24).
    RleWriter &run(int count, std::uint32_t value);
    // An absolute run of 3 to 255 indexes (RLE8, RLE4) or colours (RLE24),
    // padded to a 16-bit boundary as the codings require.
    RleWriter &literal(const std::vector<std::uint32_t> &values);
    RleWriter &endOfLine();
    RleWriter &endOfBitmap();
    RleWriter &delta(int dx, int dy);
    RleWriter &raw(const Bytes &bytes);

    const Bytes &bytes() const { return out_; }

private:
    Kind kind_;
    Bytes out_;
};

} // namespace bmpwriter
