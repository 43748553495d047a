// libFuzzer target: decodes any bytes and checks that the result keeps the
// decoder's promises. The whole pixel buffer, width * height pixels, must be
// addressable: AddressSanitizer checks it in one call, as a read of every
// pixel would but without the per-pixel cost that dominated large images.
// The colour space the file declares, an embedded profile or calibrated RGB
// fields, is then applied to the pixels by the program's own code. As the
// program reads a file in two steps, the headers first and then the bytes
// they say the picture takes, decoding those bytes must give what decoding
// all of them gives.
#include "bmp/bmp.h"
#include "bmp/extent.h"
#include "colour/colour.h"
#include "ui/picture/DeclaredColourSpace.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sanitizer/asan_interface.h>

namespace {

// Decoding time grows with the image the header claims, and a few bytes can
// claim 2^26 pixels within the limits. Such inputs are left out so that the
// fuzzer spends its time on parsing and pixel paths rather than on filling
// huge buffers; claims beyond the limits still go to the decoder, which must
// refuse them at once. The unit tests cover the largest allowed dimensions.
constexpr std::uint64_t kMaxFuzzedPixels = 1u << 20;

bool claimsLargeValidImage(const std::uint8_t *data, std::size_t size)
{
    if (size < 26)
        return false;
    auto u16 = [&](std::size_t at) {
        return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8;
    };
    auto i32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(u16(at) | u16(at + 2) << 16);
    };
    const bool core = u16(14) == 12 && u16(16) == 0;
    // Both branches as signed 64-bit: a common type of uint32_t would turn a
    // negative (top-down) height into a huge one that is never left out.
    const std::int64_t width = core ? std::int64_t{u16(18)} : std::int64_t{i32(18)};
    const std::int64_t height = core ? std::int64_t{u16(20)} : std::int64_t{i32(22)};
    const std::uint64_t w = static_cast<std::uint64_t>(width < 0 ? -width : width);
    const std::uint64_t h = static_cast<std::uint64_t>(height < 0 ? -height : height);
    // Each side is below 2^32, so the product cannot overflow.
    return w * h <= bmp::kMaxPixelCount && w * h > kMaxFuzzedPixels;
}

// What a colour space does to pixels does not depend on their count: a few
// are converted, so that each input stays cheap.
constexpr std::size_t kMaxConvertedPixels = 256;
constexpr std::uint32_t kAlpha = 0xFF000000;

void require(bool promise)
{
    if (!promise)
        std::abort();
}

// Converts the first pixels to sRGB from the file's colour space; alpha must
// come out as it went in.
void convertColours(const bmp::Image &image, std::span<std::uint32_t> pixels)
{
    std::array<std::uint32_t, kMaxConvertedPixels> before{};
    pixels = pixels.first(std::min(pixels.size(), kMaxConvertedPixels));
    std::copy(pixels.begin(), pixels.end(), before.begin());
    colour::convertDeclared(DeclaredColourSpaceOf(image), pixels);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        require((pixels[i] & kAlpha) == (before[i] & kAlpha));
}

bool sameImage(const bmp::Image &a, const bmp::Image &b)
{
    if (a.width != b.width || a.height != b.height || a.monochrome != b.monochrome ||
        a.iccProfile != b.iccProfile || a.renderingIntent != b.renderingIntent ||
        a.calibrated != b.calibrated || a.embedded != b.embedded ||
        a.embeddedStream != b.embeddedStream || (a.pixels == nullptr) != (b.pixels == nullptr))
        return false;
    const std::size_t count = std::size_t{a.width} * a.height;
    return a.pixels == nullptr ||
           std::memcmp(a.pixels.get(), b.pixels.get(), count * sizeof(std::uint32_t)) == 0;
}

void checkMeasuredPart(std::span<const std::uint8_t> input, const bmp::Result &whole)
{
    const bmp::ExtentResult measured =
        bmp::measure(input.first(std::min(input.size(), bmp::kHeadSize)), input.size());
    if (!measured.ok) {
        require(!whole.ok && measured.kind == whole.kind && measured.error == whole.error);
        return;
    }
    require(measured.extent.bytes <= input.size());
    if (measured.extent.bytes == input.size())
        return;
    const bmp::Result part = bmp::decode(input.first(measured.extent.bytes));
    require(part.ok == whole.ok && part.kind == whole.kind && part.error == whole.error);
    require(!whole.ok || sameImage(part.image, whole.image));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (claimsLargeValidImage(data, size))
        return -1; // not added to the corpus
    const bmp::Result result = bmp::decode({data, size});
    checkMeasuredPart({data, size}, result);
    if (!result.ok) {
        require(!result.error.empty());
        return 0;
    }
    const bmp::Image &image = result.image;
    if (image.width == 0 || image.height == 0) {
        require(image.width == 0 && image.height == 0 && !image.pixels &&
                image.embeddedStream.empty());
        return 0;
    }
    require(std::uint64_t{image.width} * image.height <= bmp::kMaxPixelCount);

    volatile std::uint32_t sink = 0;
    if (image.embedded != bmp::Embedded::None) {
        require(!image.pixels);
        for (std::uint8_t b : image.embeddedStream)
            sink = sink + b;
        // The stream's own pixels are decoded by Qt; stand-ins take the colours.
        std::array<std::uint32_t, kMaxConvertedPixels> standIns{};
        for (std::size_t i = 0; i < standIns.size(); ++i)
            standIns[i] = static_cast<std::uint32_t>(i * 0x01030507u);
        convertColours(image, standIns);
        return 0;
    }
    require(image.pixels != nullptr);
    const std::size_t count = std::size_t{image.width} * image.height;
    require(__asan_region_is_poisoned(image.pixels.get(), count * sizeof(std::uint32_t)) ==
            nullptr);
    sink = image.pixels[0] | image.pixels[count - 1];
    convertColours(image, {image.pixels.get(), count});
    return 0;
}
