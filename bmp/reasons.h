// Pieces of the reasons a file is refused for. A reason names the part of the
// file, then the field and its value: "info header: planes 2, must be 1"; one
// line, lowercase first, no full stop.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace bmp {

// In the order the masks are stored.
inline constexpr std::array<const char *, 4> kChannelNames = {"red", "green", "blue", "alpha"};

// 0x0000F800
inline std::string hex32(std::uint32_t value)
{
    char text[sizeof "0x00000000"];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

// The two bytes of a little-endian 16-bit field in file order: "0x42 0x41".
inline std::string hexBytes(std::uint16_t value)
{
    char text[sizeof "0x00 0x00"];
    std::snprintf(text, sizeof text, "0x%02X 0x%02X", static_cast<unsigned>(value & 0xFF),
                  static_cast<unsigned>(value >> 8));
    return text;
}

} // namespace bmp
