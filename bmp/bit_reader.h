// Reads a byte buffer as a stream of bits, most significant bit of each byte first.
#pragma once

#include <cstdint>
#include <span>

namespace bmp {

class BitReader
{
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t remaining() const { return std::uint64_t{bytes_.size()} * 8 - position_; }

    // The next n (at most 25) bits; bits past the end read as 0.
    std::uint32_t peek(unsigned n) const { return peekAt(position_, n); }

    void skip(std::uint64_t n) { position_ += n; }

    // Zero bits from here on, counting at most `limit`.
    std::uint64_t countZeros(std::uint64_t limit) const
    {
        std::uint64_t zeros = 0;
        while (zeros < limit && zeros < remaining() && peekAt(position_ + zeros, 1) == 0)
            ++zeros;
        return zeros;
    }

private:
    std::uint32_t peekAt(std::uint64_t bit, unsigned n) const
    {
        std::uint32_t window = 0;
        const std::uint64_t first = bit / 8;
        for (std::uint64_t i = 0; i < 4; ++i)
            window = window << 8 | (first + i < bytes_.size() ? bytes_[first + i] : 0u);
        return (window << (bit % 8)) >> (32 - n);
    }

    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

} // namespace bmp
