/*
 * Converts between designed, logical and device pixels, and examines images pixel by pixel.
 * toDevice rounds outward so that no touched pixel is lost, while sampleAtCentres goes the other
 * way and takes one device pixel for each logical one. drawnInBlocks and inkBounds read an image
 * as it is, without scaling it.
 */
#include "scaled_view.h"

#include <algorithm>
#include <cmath>

namespace e2e {
namespace {

int scaled(int value, int textHeight)
{
    // Half the divisor is added because integer division drops the remainder: 5 at text height 27
    // is (135 + 9) / 18 = 8, for 7.5.
    return (value * textHeight + kDesignedTextHeight / 2) / kDesignedTextHeight;
}

} // namespace

Rect scaledToTextHeight(const Rect &designed, int textHeight)
{
    return {scaled(designed.x, textHeight), scaled(designed.y, textHeight),
            scaled(designed.width, textHeight), scaled(designed.height, textHeight)};
}

Rect toDevice(const Rect &logical, double factor)
{
    const int left = static_cast<int>(std::floor(logical.x * factor));
    const int top = static_cast<int>(std::floor(logical.y * factor));
    // The far edges are rounded, not the size: x 3 and width 3 at 1.5 span 4.5 to 9, so pixels 4
    // to 8, width 5.
    const int right = static_cast<int>(std::ceil((logical.x + logical.width) * factor));
    const int bottom = static_cast<int>(std::ceil((logical.y + logical.height) * factor));
    return {left, top, right - left, bottom - top};
}

Rect intersection(const Rect &a, const Rect &b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width);
    const int bottom = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet would give a negative size, which becomes 0.
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

bool inside(const Rect &inner, const Rect &outer)
{
    return intersection(inner, outer) == inner;
}

Rect grown(const Rect &logical, int margin)
{
    return {logical.x - margin, logical.y - margin, logical.width + 2 * margin,
            logical.height + 2 * margin};
}

Image sampleAtCentres(const Image &device, double factor, int width, int height)
{
    Image logical(width, height, 0);
    for (int y = 0; y < height; ++y) {
        // At 1.5 the logical rows 0, 1, 2 read device rows 0, 2, 3. A capture that is too small
        // repeats its last row.
        const int deviceY = std::min(device.height - 1, static_cast<int>((y + 0.5) * factor));
        for (int x = 0; x < width; ++x) {
            const int deviceX = std::min(device.width - 1, static_cast<int>((x + 0.5) * factor));
            logical.set(x, y, device.at(deviceX, deviceY));
        }
    }
    return logical;
}

bool drawnInBlocks(const Image &device, const Rect &area, int factor)
{
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) {
            // Blocks are counted from the area's corner, not the image's: with area.x 3 and factor
            // 2, x = 6 belongs to the block at 5.
            const int blockX = area.x + (x - area.x) / factor * factor;
            const int blockY = area.y + (y - area.y) / factor * factor;
            if (device.at(x, y) != device.at(blockX, blockY))
                return false;
        }
    return true;
}

std::optional<Rect> inkBounds(const Image &image)
{
    // These starting values lie outside the image, so the first ink pixel sets all four, and right
    // stays -1 when there is none.
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (isInk(image.at(x, y))) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return std::nullopt;
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

} // namespace e2e
