// Where the pixel data is and how much of it there is: the data offset, the
// fallback when it points into the headers, data that ends early, embedded
// PNG/JPEG streams and colour profiles.
#include "fixtures.h"

namespace bmptest {

namespace {

constexpr std::uint32_t T = kClear;

// A 24-bit 3 x 3 image: rows are 9 bytes of pixels and 3 of padding.
BmpFile rgb3x3(bool topDown = false)
{
    BmpFile file;
    file.info = {.size = 40, .width = 3, .height = topDown ? -3 : 3, .bitCount = 24};
    file.pixels = packImage(
        24, 3,
        {0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606, 0x070707, 0x080808, 0x090909},
        topDown);
    return file;
}

const std::vector<std::uint32_t> kRgb3x3 = {0xFF010101, 0xFF020202, 0xFF030303,
                                            0xFF040404, 0xFF050505, 0xFF060606,
                                            0xFF070707, 0xFF080808, 0xFF090909};

DecodeCase plain(std::string name, const BmpFile &file, std::vector<std::uint32_t> expected,
                 std::uint32_t width = 3, std::uint32_t height = 3)
{
    return {.name = std::move(name),
            .file = file.write(),
            .width = width,
            .height = height,
            .pixels = std::move(expected)};
}

BmpFile cut(BmpFile file, std::size_t pixelBytes)
{
    file.pixels.resize(pixelBytes);
    return file;
}

// An 8-bit 2 x 1 image whose pixel data sits 6 filler bytes after the palette.
BmpFile withGap()
{
    BmpFile file;
    file.info = {.size = 40, .width = 2, .height = 1, .bitCount = 8, .colorsUsed = 2};
    file.palette = {0x0000FF, 0x00FF00};
    file.gapBeforePixels = 6;
    file.pixels = {1, 0, 0, 0};
    return file;
}

// The stream is all of it whatever the image size declares; an embedded
// profile after it is not part of it.
DecodeCase embeddedStream(std::string name, std::uint32_t headerSize, std::uint32_t compression,
                          EmbeddedKind kind, Bytes stream, std::uint32_t sizeShort = 0,
                          const Bytes &profile = {})
{
    BmpFile file;
    file.info = {.size = headerSize,
                 .width = 2,
                 .height = 3,
                 .bitCount = 0,
                 .compression = compression,
                 .imageSize = static_cast<std::uint32_t>(stream.size()) - sizeShort};
    file.pixels = stream;
    if (!profile.empty()) {
        file.info.csType = kCsEmbedded;
        file.trailer = profile;
        file.info.profileData = file.trailerOffset() - 14;
        file.info.profileSize = static_cast<std::uint32_t>(profile.size());
    }
    return {.name = std::move(name),
            .file = file.write(),
            .width = 2,
            .height = 3,
            .iccProfile = profile,
            .embedded = kind,
            .embeddedStream = std::move(stream)};
}

DecodeCase withProfile(std::string name, std::uint32_t csType, const Bytes &profile,
                       Bytes expectedProfile)
{
    BmpFile file;
    file.info = {.size = 124, .width = 2, .height = 1, .bitCount = 24, .csType = csType};
    file.pixels = packImage(24, 2, {0x336699, 0xCC9966});
    file.trailer = profile;
    file.info.profileData = file.trailerOffset() - 14;
    file.info.profileSize = static_cast<std::uint32_t>(profile.size());
    return {.name = std::move(name),
            .file = file.write(),
            .width = 2,
            .height = 1,
            .pixels = {0xFF336699, 0xFFCC9966},
            .iccProfile = std::move(expectedProfile)};
}

Bytes ascii(const char *text)
{
    Bytes b;
    for (const char *c = text; *c; ++c)
        b.push_back(static_cast<std::uint8_t>(*c));
    return b;
}

} // namespace

std::vector<DecodeCase> layoutCases()
{
    std::vector<DecodeCase> cases;
    cases.push_back(plain("offset_honoured_past_gap", withGap(), {0xFF00FF00, 0xFF0000FF}, 2, 1));
    for (std::uint32_t offset : {0u, 14u, 30u}) {
        // The data is taken to follow the palette, ignoring the filler.
        BmpFile file = withGap();
        file.gapBeforePixels = 0;
        file.pixelOffset = offset;
        cases.push_back(plain("offset_" + std::to_string(offset) + "_into_headers_falls_back", file,
                              {0xFF00FF00, 0xFF0000FF}, 2, 1));
    }
    {
        // A picture without a palette honours a gap shorter than a palette entry.
        BmpFile file = rgb3x3();
        file.gapBeforePixels = 2;
        cases.push_back(plain("bpp24_offset_honoured_past_gap_of_2", file, kRgb3x3));
    }
    for (std::uint32_t size : {0u, 1u, 0xFFFFFFFFu}) {
        BmpFile file = rgb3x3();
        file.fileSize = size;
        cases.push_back(
            plain("file_size_field_" + std::to_string(size) + "_ignored", file, kRgb3x3));
    }

    // Bottom-up data that ends early fills the bottom rows; the rest is clear.
    cases.push_back(
        plain("truncated_bottom_up_mid_row", cut(rgb3x3(), 12 + 6),
              {T, T, T, 0xFF040404, 0xFF050505, T, 0xFF070707, 0xFF080808, 0xFF090909}));
    cases.push_back(plain("truncated_top_down_mid_row", cut(rgb3x3(true), 12 + 3),
                          {0xFF010101, 0xFF020202, 0xFF030303, 0xFF040404, T, T, T, T, T}));
    cases.push_back(
        plain("truncated_inside_padding", cut(rgb3x3(), 12 + 10),
              {T, T, T, 0xFF040404, 0xFF050505, 0xFF060606, 0xFF070707, 0xFF080808, 0xFF090909}));
    cases.push_back(plain("truncated_no_pixel_data", cut(rgb3x3(), 0), std::vector(9, T)));
    {
        // Alpha 0 in every pixel the data gives: those are opaque, the rest clear.
        BmpFile file;
        file.info = {.size = 108,
                     .width = 2,
                     .height = 2,
                     .bitCount = 32,
                     .compression = kBitfields,
                     .redMask = 0x00FF0000,
                     .greenMask = 0x0000FF00,
                     .blueMask = 0x000000FF,
                     .alphaMask = 0xFF000000};
        file.pixels = packImage(32, 2, {0x00010203, 0x00040506, 0x00070809, 0x000A0B0C});
        cases.push_back(plain("truncated_alpha_all_0", cut(file, 8 + 4),
                              {0xFF010203, T, 0xFF070809, 0xFF0A0B0C}, 2, 2));
    }

    {
        BmpFile file = rgb3x3();
        file.pixelOffset = 4096; // beyond the end of the file
        cases.push_back(plain("offset_beyond_end_of_file", file, std::vector(9, T)));
    }

    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,    0,
                       0,    0,   'I', 'E', 'N',  'D',  0xAE, 0x42, 0x60, 0x82};
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xD9};
    cases.push_back(embeddedStream("embedded_png_header40", 40, kPng, EmbeddedKind::Png, png));
    cases.push_back(embeddedStream("embedded_png_header124", 124, kPng, EmbeddedKind::Png, png));
    cases.push_back(embeddedStream("embedded_jpeg_header40", 40, kJpeg, EmbeddedKind::Jpeg, jpeg));
    cases.push_back(
        embeddedStream("embedded_jpeg_header108", 108, kJpeg, EmbeddedKind::Jpeg, jpeg));
    cases.push_back(embeddedStream("embedded_png_image_size_short", 40, kPng, EmbeddedKind::Png,
                                   png, static_cast<std::uint32_t>(png.size()) - 1));

    const Bytes profile = {0,   0,   0,   24,  'l', 'c', 'm', 's', 2, 0x10, 0, 0,
                           'm', 'n', 't', 'r', 'R', 'G', 'B', ' ', 1, 2,    3, 4};
    cases.push_back(embeddedStream("embedded_jpeg_image_size_short_then_profile", 124, kJpeg,
                                   EmbeddedKind::Jpeg, jpeg, 4, profile));
    cases.push_back(withProfile("icc_embedded_returned", kCsEmbedded, profile, profile));
    cases.push_back(withProfile("icc_linked_ignored", kCsLinked, ascii("C:\\profiles\\x.icm"), {}));
    cases.push_back(withProfile("colour_space_srgb_no_profile", kCsSrgb, {}, {}));
    return cases;
}

} // namespace bmptest
