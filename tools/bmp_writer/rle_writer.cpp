/*
 * Appends run-length codes to one byte buffer. Each op returns the writer so that calls chain, and
 * nothing checks the sequence against a picture's size or adds the end codes.
 */
#include "bmp_writer/rle_writer.h"

#include <stdexcept>

namespace bmpwriter {

namespace {

void putBgr(Bytes &out, std::uint32_t rgb)
{
    out.push_back(static_cast<std::uint8_t>(rgb));
    out.push_back(static_cast<std::uint8_t>(rgb >> 8));
    out.push_back(static_cast<std::uint8_t>(rgb >> 16));
}

// Throws instead of letting a value wrap into a different code: a count of 256 would become 0,
// which starts an escape.
std::uint8_t byteOf(int v)
{
    if (v < 0 || v > 255)
        throw std::out_of_range("RLE field out of range");
    return static_cast<std::uint8_t>(v);
}

} // namespace

RleWriter &RleWriter::run(int count, std::uint32_t value)
{
    out_.push_back(byteOf(count));
    if (kind_ == Kind::Rle24)
        putBgr(out_, value);
    else
        out_.push_back(byteOf(static_cast<int>(value)));
    return *this;
}

RleWriter &RleWriter::literal(const std::vector<std::uint32_t> &values)
{
    if (values.size() < 3)
        throw std::invalid_argument("absolute runs hold 3 pixels or more; 0 to 2 are escapes");
    out_.push_back(0);
    out_.push_back(byteOf(static_cast<int>(values.size())));
    // Padding counts from here, not from the buffer's start, since raw() may have left an odd
    // length.
    const std::size_t start = out_.size();
    for (std::size_t i = 0; i < values.size(); ++i) {
        switch (kind_) {
        case Kind::Rle8:
            out_.push_back(byteOf(static_cast<int>(values[i])));
            break;
        case Kind::Rle4:
            // Even positions open a byte with the high nibble and odd ones fill the low nibble: 1,
            // 2, 3 give 0x12, 0x30.
            if (i % 2 == 0)
                out_.push_back(byteOf(static_cast<int>(values[i] << 4)));
            else
                out_.back() |= static_cast<std::uint8_t>(values[i] & 15);
            break;
        case Kind::Rle24:
            putBgr(out_, values[i]);
            break;
        }
    }
    // Five RLE4 indexes take 3 bytes, so a zero follows; four take 2 and need none.
    if ((out_.size() - start) % 2 != 0)
        out_.push_back(0);
    return *this;
}

RleWriter &RleWriter::endOfLine()
{
    return raw({0, 0});
}

RleWriter &RleWriter::endOfBitmap()
{
    return raw({0, 1});
}

RleWriter &RleWriter::delta(int dx, int dy)
{
    return raw({0, 2, byteOf(dx), byteOf(dy)});
}

RleWriter &RleWriter::raw(const Bytes &bytes)
{
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    return *this;
}

} // namespace bmpwriter
