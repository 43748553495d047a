// Where the program's window and its controls are, in screen and client
// pixels at 96 dpi, and the colours and texts they show.
#pragma once

#include "image.h"

#include <cstdint>
#include <string>

namespace e2e {

inline const std::string kCaption = "   Ровта - 1";
inline constexpr Rect kOuterWindow{561, 132, 272, 222}; // frame and title bar included

inline constexpr Rect kImageArea{8, 8, 145, 145};
inline constexpr Rect kMinusButton{158, 28, 25, 25};
inline constexpr Rect kPlusButton{230, 28, 25, 25};
inline constexpr Rect kIntervalLabel{180, 7, 52, 18};
inline constexpr Rect kValueLabel{189, 32, 18, 18};
// A label sizes itself to its text from its left edge, so its designed
// width is only a guide: "Interval:" may run this much further right.
inline constexpr int kIntervalTextOverflow = 12;
// Client area where no control lies.
inline constexpr Point kBareSpot{100, 180};

// The button colour of Qt's Fusion style, which the window is painted in.
inline constexpr std::uint32_t kButtonFace = 0xefefef;

} // namespace e2e
