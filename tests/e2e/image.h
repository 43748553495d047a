// A captured or synthesised picture: 0xRRGGBB pixels, rows from the top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Point
{
    int x = 0;
    int y = 0;
};

struct Rect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const
    {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool operator==(const Rect &) const = default;
};

std::string toString(const Rect &rect);
std::string toHex(std::uint32_t rgb);

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h, std::uint32_t fill) : width(w), height(h), pixels(w * h, fill) {}

    std::uint32_t at(int x, int y) const { return pixels[y * width + x]; }
    void set(int x, int y, std::uint32_t rgb) { pixels[y * width + x] = rgb; }
    Image crop(const Rect &rect) const;
    bool operator==(const Image &) const = default;
};

// Black text on a light background: anti-aliased glyph edges stay lighter.
inline bool isInk(std::uint32_t rgb)
{
    return ((rgb >> 16) & 0xff) < 0x60 && ((rgb >> 8) & 0xff) < 0x60 && (rgb & 0xff) < 0x60;
}

bool hasInk(const Image &image);

// The colours of `image` as a 16-bit screen keeps them (5, 6 and 5 bits)
// and shows them again.
Image atSixteenBits(Image image);

} // namespace e2e
