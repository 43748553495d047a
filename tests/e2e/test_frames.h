// The eight frames the tests give the program: solid squares of distinct
// colours and sizes (some smaller, some larger than the image area), each
// with a block and its bottom-left pixel in the transparent key colour.
#pragma once

#include "image.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace e2e {

inline constexpr int kFrameCount = 8;
inline constexpr std::uint32_t kKeyColour = 0xff00ff;
// Drawn in the key colour, so the window background must show through it.
inline constexpr Rect kHole{20, 20, 10, 10};

std::string frameFileName(int frame); // 1 -> "ris1.bmp", 2 -> "ris3.bmp", ...
Image frameImage(int frame);
// Writes every frame except the `missing` ones into `directory`.
void writeFrames(const std::filesystem::path &directory, const std::set<int> &missing = {});

// What the image area of `size` must show for `frame` (0: none) on `background`.
Image expectedImageArea(int frame, int size, std::uint32_t background);
// Which frame a capture of the image area shows: 0 for bare background,
// -1 for anything else (such as a half-painted area).
int frameShown(const Image &imageArea, std::uint32_t background);
// The frame painted in `rgb` (all but its hole and key pixel), or -1 for none.
int frameOfColour(std::uint32_t rgb);

} // namespace e2e
