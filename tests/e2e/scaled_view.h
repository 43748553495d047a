// The window at a scale factor as a user sees it, in device pixels, and the
// layout that the form's scaling on load gives at a pixel density.
#pragma once

#include "image.h"

#include <optional>

namespace e2e {

// The text height the window was designed with, the unit of its scaling.
inline constexpr int kDesignedTextHeight = 18;

// `designed` scaled as the form scales its components for another text
// height: each value times textHeight / 18, rounded half away from zero.
Rect scaledToTextHeight(const Rect &designed, int textHeight);
// The device pixels that `logical` touches at `factor`.
Rect toDevice(const Rect &logical, double factor);
Rect intersection(const Rect &a, const Rect &b);
// Whether `inner` lies wholly in `outer`.
bool inside(const Rect &inner, const Rect &outer);
// `logical` grown by `margin` on every side.
Rect grown(const Rect &logical, int margin);
// The picture in logical pixels: `device` sampled at the centre of each.
Image sampleAtCentres(const Image &device, double factor, int width, int height);
// Whether every `factor` x `factor` block of `area`, from its top-left
// corner, is of one colour: each logical pixel drawn as a square.
bool drawnInBlocks(const Image &device, const Rect &area, int factor);
// The smallest rectangle holding all the ink of `image`; none without ink.
std::optional<Rect> inkBounds(const Image &image);

} // namespace e2e
