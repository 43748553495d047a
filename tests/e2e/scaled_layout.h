// The window's layout at a pixel density, as the form's scaling on load
// gives it, and how a capture at a scale factor departs from it.
#pragma once

#include "image.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

inline constexpr int kDesignedDpi = 96;
inline constexpr int kHighDpi = 144;
// Ink of a text may run this many logical pixels past its control.
inline constexpr int kInkOverflow = 1;

// Where the controls lie, in logical client pixels.
struct Layout
{
    Rect image;
    std::array<Rect, 4> texts; // the buttons, then the labels
    std::array<Rect, 2> buttons;
    // What the window shows without scrolling; the rest may be scroll bars.
    Rect visible;
};

// The layout at `dpi`: kDesignedDpi or kHighDpi.
Layout layoutAt(int dpi);

// Every way `device`, a capture of the client area at `factor`, departs
// from `layout`: the image area must show a test frame at its natural size
// (each of its pixels a square of device pixels at a whole-number factor),
// everything but the controls bare background with no seam, and each
// visible button its edge where it belongs. Empty when it matches.
std::vector<std::string> scaledLayoutFaults(const Image &device, const Layout &layout,
                                            double factor);

// The ink of each fully visible text of `device`, in device pixels from
// kInkOverflow logical pixels above and left of its control.
std::array<std::optional<Rect>, 4> textInk(const Image &device, const Layout &layout,
                                           double factor);

bool isWholeNumber(double factor);

} // namespace e2e
