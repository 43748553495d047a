// Compiled against the older tree's headers, where `bmp` names its namespace
// bmp_baseline (see CMakeLists.txt).
#include "baseline_decoder.h"

#include "bmp/bmp.h"

#include <benchmark/benchmark.h>

namespace bench {

bool baselineDecode(std::span<const std::uint8_t> file)
{
    const bmp::Result result = bmp::decode(file);
    benchmark::DoNotOptimize(result.image.pixels.get());
    return result.ok;
}

BaselinePixels baselinePixels(std::span<const std::uint8_t> file)
{
    const bmp::Result result = bmp::decode(file);
    if (!result.ok || !result.image.pixels)
        return {};
    const auto width = static_cast<int>(result.image.width),
               height = static_cast<int>(result.image.height);
    const std::uint32_t *pixels = result.image.pixels.get();
    return {width, height, {pixels, pixels + std::size_t(width) * height}};
}

} // namespace bench
