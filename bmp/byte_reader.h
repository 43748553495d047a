// Bounds-checked little-endian reads from the file's bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace bmp {

inline std::uint16_t loadLe16(const std::uint8_t *p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t loadLe32(const std::uint8_t *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

class ByteReader
{
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    bool contains(std::uint64_t offset, std::uint64_t count) const
    {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    // Reads return 0 for bytes outside the buffer, so that a caller that has
    // checked `contains` and one that relies on zero defaults behave the same.
    std::uint16_t u16(std::uint64_t offset) const
    {
        return contains(offset, 2) ? loadLe16(bytes_.data() + offset) : 0;
    }
    std::uint32_t u32(std::uint64_t offset) const
    {
        return contains(offset, 4) ? loadLe32(bytes_.data() + offset) : 0;
    }
    // The bytes from offset to the end; empty when offset is past the end.
    std::span<const std::uint8_t> from(std::uint64_t offset) const
    {
        return offset < bytes_.size() ? bytes_.subspan(static_cast<std::size_t>(offset))
                                      : std::span<const std::uint8_t>{};
    }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace bmp
