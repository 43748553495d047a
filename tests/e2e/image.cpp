/*
 * Text forms, cropping and colour reduction for the pictures the tests compare.
 */
#include "image.h"

#include <algorithm>
#include <cstdio>

namespace e2e {

std::string toString(const Rect &rect)
{
    return std::to_string(rect.width) + "x" + std::to_string(rect.height) + " at " +
           std::to_string(rect.x) + "," + std::to_string(rect.y);
}

std::string toHex(std::uint32_t rgb)
{
    // Room for the hash sign, six digits and the terminating zero.
    char text[8];
    std::snprintf(text, sizeof text, "#%06x", rgb & 0xffffffu);
    return text;
}

Image Image::crop(const Rect &rect) const
{
    // The rectangle must lie inside the image; nothing here clips it.
    Image part(rect.width, rect.height, 0);
    for (int y = 0; y < rect.height; ++y)
        for (int x = 0; x < rect.width; ++x)
            part.set(x, y, at(rect.x + x, rect.y + y));
    return part;
}

bool hasInk(const Image &image)
{
    return std::any_of(image.pixels.begin(), image.pixels.end(), isInk);
}

Image atSixteenBits(Image image)
{
    for (std::uint32_t &pixel : image.pixels) {
        const std::uint32_t r = (pixel >> 16) & 0xf8, g = (pixel >> 8) & 0xfc, b = pixel & 0xf8;
        // Refills the dropped low bits from the top ones, so 0xf8 becomes 0xff and white stays
        // white.
        pixel = (r | r >> 5) << 16 | (g | g >> 6) << 8 | (b | b >> 5);
    }
    return image;
}

} // namespace e2e
