/*
 * Builds the shared colour tables and expected pixels, and joins the case groups into one list.
 * Both palettes are built on first use and returned by reference, without alpha; lookUp adds the
 * opaque alpha to each colour it emits.
 */
#include "fixtures.h"

namespace bmptest {

std::vector<std::uint32_t> lookUp(const std::vector<std::uint32_t> &palette,
                                  const std::vector<std::uint64_t> &indexes)
{
    std::vector<std::uint32_t> argb;
    for (std::uint64_t i : indexes)
        argb.push_back(i < palette.size() ? opaque(palette[i]) : opaque(0));
    return argb;
}

const std::vector<std::uint32_t> &palette16()
{
    static const std::vector<std::uint32_t> colours = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return colours;
}

const std::vector<std::uint32_t> &palette256()
{
    static const std::vector<std::uint32_t> colours = [] {
        std::vector<std::uint32_t> c;
        // The top byte is i itself, so no two entries match; entry 1 is 0x01FE25.
        for (std::uint32_t i = 0; i < 256; ++i)
            c.push_back(i << 16 | (255 - i) << 8 | (i * 37 & 255));
        return c;
    }();
    return colours;
}

std::vector<DecodeCase> allDecodeCases()
{
    std::vector<DecodeCase> all;
    for (auto group : {paletteCases, directColourCases, rleCases, os2CompressionCases,
                       imageSizeCases, layoutCases, emptyCases})
        for (DecodeCase &c : group())
            all.push_back(std::move(c));
    return all;
}

} // namespace bmptest
