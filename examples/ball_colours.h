// The colours of the bouncing ball, shared by the generators of the example
// frames and of the program's icon so that both show the same ball.
#pragma once

#include <cstdint>

namespace ball {

struct Rgb
{
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb &) const = default;
};

inline constexpr Rgb kBackground{255, 0, 255}; // the frames' transparent colour
inline constexpr Rgb kFloor{96, 140, 60};
inline constexpr Rgb kFloorEdge{60, 96, 36};
inline constexpr Rgb kShadow{40, 64, 24};
inline constexpr Rgb kOutline{80, 0, 0};
// The ball's surface fully lit, and the share of that light it has in shade.
inline constexpr Rgb kBallLit{225, 30, 25};
inline constexpr double kAmbientLight = 0.35;

} // namespace ball
