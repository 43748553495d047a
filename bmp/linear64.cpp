/*
 * Converts pixels by table look-up: the first row converted builds one table for colour and one
 * for alpha, which all later rows share, so a pixel costs four clamped loads and look-ups.
 */
#include "bmp/linear64.h"

#include "bmp/byte_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bmp {
namespace {

constexpr int kOne = 1 << 13; // 1.0 in s2.13

struct Tables
{
    // Indexed by the value clamped to [0, 1.0].
    std::array<std::uint8_t, kOne + 1> srgb;
    std::array<std::uint8_t, kOne + 1> alpha;
};

const Tables &tables()
{
    static const Tables t = [] {
        Tables made;
        for (int v = 0; v <= kOne; ++v) {
            const double linear = static_cast<double>(v) / kOne;
            const double encoded =
                linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
            made.srgb[v] = static_cast<std::uint8_t>(std::lround(encoded * 255));
            // Alpha stays linear, rounded to nearest by adding half the divisor: 4096 (0.5) gives
            // 128 here but 188 in `srgb`.
            made.alpha[v] = static_cast<std::uint8_t>((v * 255 + kOne / 2) / kOne);
        }
        return made;
    }();
    return t;
}

int clampedIndex(const std::uint8_t *p)
{
    const auto v = static_cast<std::int16_t>(loadLe16(p));
    // Negative values become 0 and those above 1.0 become 8192, the last index of both tables.
    return std::clamp<int>(v, 0, kOne);
}

void linear64(const std::uint8_t *src, std::uint32_t *dst, std::uint32_t count, const RowContext &)
{
    // Fetched once per row, which keeps the static's initialisation check out of the pixel loop.
    const Tables &t = tables();
    for (std::uint32_t x = 0; x < count; ++x, src += 8) {
        dst[x] = std::uint32_t{t.alpha[clampedIndex(src + 6)]} << 24 |
                 std::uint32_t{t.srgb[clampedIndex(src + 4)]} << 16 |
                 std::uint32_t{t.srgb[clampedIndex(src + 2)]} << 8 | t.srgb[clampedIndex(src)];
    }
}

} // namespace

RowFunction linear64Row()
{
    return linear64;
}

} // namespace bmp
