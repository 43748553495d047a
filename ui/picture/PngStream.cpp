#include "ui/picture/PngStream.h"

#include "ui/picture/StreamOutcome.h"

#include <bit>
#include <csetjmp>
#include <cstring>
#include <png.h>

namespace {

constexpr qint64 kBytesPerPixel = 4; // ARGB32
constexpr png_byte kOpaque = 0xFF;

// What the decoding keeps outside the frame that libpng's errors jump back
// to, so that nothing of it is lost or left undestroyed by the jump.
struct PngRead
{
    std::span<const std::uint8_t> stream;
    std::size_t offset = 0;
    StreamOutcome outcome{};
};

PngRead &ReadOf(png_structp png)
{
    return *static_cast<PngRead *>(png_get_error_ptr(png));
}

[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    ReadOf(png).outcome.error = QString::fromLocal8Bit(message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp message)
{
    ReadOf(png).outcome.warnings.append(QString::fromLocal8Bit(message));
}

void ReadBytes(png_structp png, png_bytep into, png_size_t length)
{
    PngRead &read = *static_cast<PngRead *>(png_get_io_ptr(png));
    if (length > read.stream.size() - read.offset)
        png_error(png, "the stream ends early");
    std::memcpy(into, read.stream.data() + read.offset, length);
    read.offset += length;
}

// Every kind of PNG as 8-bit samples in the byte order of ARGB32 in memory:
// palettes and transparency expanded, grey made RGB, an opaque alpha added
// where there is none. Gamma is left alone: the colours are taken as stored.
void AskForArgb32(png_structp png)
{
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, kOpaque, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, kOpaque, PNG_FILLER_BEFORE);
    }
}

// Returns normally unless libpng reports an error, which jumps past it.
void Decode(png_structp png, png_infop info, PngRead &read, qint64 budgetBytes)
{
    png_set_read_fn(png, &read, ReadBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (qint64{width} * height * kBytesPerPixel > budgetBytes) {
        read.outcome.overBudget = true;
        return;
    }
    AskForArgb32(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{width} * kBytesPerPixel)
        png_error(png, "unexpected row layout");
    read.outcome.image =
        QImage(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
    if (read.outcome.image.isNull()) {
        read.outcome.overBudget = true;
        return;
    }
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < read.outcome.image.height(); ++y)
            png_read_row(png, read.outcome.image.scanLine(y), nullptr);
    png_read_end(png, nullptr);
    read.outcome.decoded = true;
}

} // namespace

QImage DecodePngStream(std::span<const std::uint8_t> stream, qint64 budgetBytes, QString *reason)
{
    PngRead read{.stream = stream};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, OnError, OnWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr)
        read.outcome.error = QStringLiteral("out of memory");
    else if (setjmp(png_jmpbuf(png)) == 0)
        Decode(png, info, read, budgetBytes);
    png_destroy_read_struct(&png, &info, nullptr);

    return ConcludeStream(std::move(read.outcome), QStringLiteral("PNG stream"), reason);
}
