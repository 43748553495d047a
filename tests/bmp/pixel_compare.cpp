/*
 * Checks the pixel count first, then the buffer, and only then reads pixels, so a wrong size or
 * null buffer is reported without indexing either side. An image of no pixels passes with a null
 * buffer.
 */
#include "pixel_compare.h"

#include <cstdio>

namespace bmptest {

namespace {

std::string hex(std::uint32_t v)
{
    // Room for 0x, eight digits and the terminating null.
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

} // namespace

testing::AssertionResult samePixels(const bmp::Image &image,
                                    const std::vector<std::uint32_t> &expected)
{
    const std::size_t count = std::size_t{image.width} * image.height;
    if (count != expected.size())
        return testing::AssertionFailure()
               << "image has " << count << " pixels, expected " << expected.size();
    if (count != 0 && !image.pixels)
        return testing::AssertionFailure() << "no pixel buffer";
    int reported = 0;
    testing::AssertionResult result = testing::AssertionSuccess();
    for (std::size_t i = 0; i < count; ++i) {
        if (image.pixels[i] == expected[i])
            continue;
        // Switched to a failure once, so that later mismatches add to the same message.
        if (reported == 0)
            result = testing::AssertionFailure();
        // The ninth mismatch prints only the dots and ends the scan, which keeps a wholly wrong
        // image readable.
        if (++reported > 8) {
            result << "\n  ...";
            break;
        }
        result << "\n  pixel (" << i % image.width << ", " << i / image.width
               << ") from the top left: expected " << hex(expected[i]) << ", decoded "
               << hex(image.pixels[i]);
    }
    return result;
}

} // namespace bmptest
