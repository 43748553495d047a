// On a TrueColor visual a pixel value holds the colour's channels
// themselves, each in the bits of its mask, so the pixel of a colour is
// known without asking the server for it.
#pragma once

#include <cstdint>

struct ChannelMasks
{
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
};

// The pixel of the representable colour closest to `red`, `green` and
// `blue` (16 bits each, as the X protocol gives colours), as the server
// allocates it on a TrueColor visual with these masks.
std::uint32_t TrueColourPixel(const ChannelMasks &masks, std::uint16_t red, std::uint16_t green,
                              std::uint16_t blue);
