// Reads a byte buffer as a stream of bits, most significant bit of each byte first.
#pragma once

#include <bit>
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

    // The number of zero bits from here to the next one bit, or to the end.
    std::uint64_t countZeros() const
    {
        const std::uint64_t end = std::uint64_t{bytes_.size()} * 8;
        for (std::uint64_t bit = position_; bit < end; bit = (bit / 8 + 1) * 8) {
            // The bits of this byte from `bit` on, at the top; zeros come in below them.
            const auto rest = static_cast<std::uint8_t>(bytes_[bit / 8] << (bit % 8));
            if (rest != 0)
                return bit - position_ + static_cast<std::uint64_t>(std::countl_zero(rest));
        }
        return end - position_;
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
