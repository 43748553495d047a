// libFuzzer target: decodes any bytes and checks that the result keeps the
// decoder's promises. The whole pixel buffer, width * height pixels, must be
// addressable: AddressSanitizer checks it in one call, as a read of every
// pixel would but without the per-pixel cost that dominated large images.
#include "bmp/bmp.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool promise)
{
    if (!promise)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const bmp::Result result = bmp::decode({data, size});
    if (!result.ok) {
        require(!result.error.empty());
        return 0;
    }
    const bmp::Image &image = result.image;
    require(image.width > 0 && image.height > 0);
    require(image.width <= bmp::kMaxDimension && image.height <= bmp::kMaxDimension);
    require(std::uint64_t{image.width} * image.height <= bmp::kMaxPixelCount);

    volatile std::uint32_t sink = 0;
    if (image.embedded != bmp::Embedded::None) {
        require(!image.pixels);
        for (std::uint8_t b : image.embeddedStream)
            sink = sink + b;
        return 0;
    }
    require(image.pixels != nullptr);
    const std::size_t count = std::size_t{image.width} * image.height;
    require(__asan_region_is_poisoned(image.pixels.get(), count * sizeof(std::uint32_t)) ==
            nullptr);
    sink = image.pixels[0] | image.pixels[count - 1];
    for (std::uint8_t b : image.iccProfile)
        sink = sink + b;
    return 0;
}
