#include "ui/picture/JpegStream.h"

#include "ui/picture/JpegLibrary.h"
#include "ui/picture/StreamOutcome.h"

#include <bit>
#include <csetjmp>

namespace {

constexpr qint64 kBytesPerPixel = 4; // ARGB32
// Four bytes a pixel out of libjpeg: BGRA (or ARGB), or CMYK.
constexpr int kCmykComponents = 4;
constexpr unsigned kFull = 255;

// libjpeg's error manager, with what the decoding keeps outside the frame
// that its errors jump back to.
struct JpegRead
{
    jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    StreamOutcome outcome;
};

JpegRead &ReadOf(j_common_ptr info)
{
    return *reinterpret_cast<JpegRead *>(info->err);
}

QString MessageOf(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    return QString::fromLocal8Bit(text);
}

[[noreturn]] void OnError(j_common_ptr info)
{
    ReadOf(info).outcome.error = MessageOf(info);
    std::longjmp(ReadOf(info).jump, 1);
}

// libjpeg's warnings (such as corrupt data it decodes past), in place of
// its printing them.
void OnMessage(j_common_ptr info)
{
    ReadOf(info).outcome.warnings.append(MessageOf(info));
}

// CMYK, stored inverted as Adobe's applications write it or as it is, to the
// RGB that it gives on screen without a profile: each ink's share of the
// light that passes, times black's.
void CmykToArgb32(QImage &image, bool inverted)
{
    for (int y = 0; y < image.height(); ++y) {
        uchar *cmyk = image.scanLine(y);
        auto *argb = reinterpret_cast<QRgb *>(cmyk);
        for (int x = 0; x < image.width(); ++x, cmyk += kCmykComponents) {
            unsigned passes[kCmykComponents];
            for (int i = 0; i < kCmykComponents; ++i)
                passes[i] = inverted ? cmyk[i] : kFull - cmyk[i];
            argb[x] = qRgb(static_cast<int>(passes[0] * passes[3] / kFull),
                           static_cast<int>(passes[1] * passes[3] / kFull),
                           static_cast<int>(passes[2] * passes[3] / kFull));
        }
    }
}

// Returns normally unless libjpeg reports an error, which jumps past it.
void Decode(const JpegFunctions &jpeg, jpeg_decompress_struct &info,
            std::span<const std::uint8_t> stream, JpegRead &read, qint64 budgetBytes)
{
    // What the jpeg_create_decompress macro expands to.
    jpeg.createDecompress(&info, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    jpeg.memSrc(&info, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg.readHeader(&info, TRUE);
    if (qint64{info.image_width} * info.image_height * kBytesPerPixel > budgetBytes) {
        read.outcome.overBudget = true;
        return;
    }
    info.mem->max_memory_to_use = static_cast<long>(budgetBytes);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        info.out_color_space = JCS_CMYK;
    else
        info.out_color_space =
            std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg.startDecompress(&info);
    if (info.output_components != kCmykComponents) {
        read.outcome.error = QStringLiteral("unexpected number of components");
        return;
    }
    read.outcome.image = QImage(static_cast<int>(info.output_width),
                                static_cast<int>(info.output_height), QImage::Format_ARGB32);
    if (read.outcome.image.isNull()) {
        read.outcome.overBudget = true;
        return;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = read.outcome.image.scanLine(static_cast<int>(info.output_scanline));
        jpeg.readScanlines(&info, &row, 1);
    }
    jpeg.finishDecompress(&info);
    if (cmyk)
        CmykToArgb32(read.outcome.image, info.saw_Adobe_marker != 0);
    read.outcome.decoded = true;
}

} // namespace

QImage DecodeJpegStream(std::span<const std::uint8_t> stream, qint64 budgetBytes, QString *reason)
{
    JpegRead read;
    const JpegFunctions *jpeg = LoadJpegLibrary(&read.outcome.error);
    if (jpeg == nullptr)
        return ConcludeStream(std::move(read.outcome), QStringLiteral("JPEG stream"), reason);
    jpeg_decompress_struct info{}; // zeroed: destroying it is safe at any point
    info.err = jpeg->stdError(&read.manager);
    read.manager.error_exit = OnError;
    read.manager.output_message = OnMessage;
    if (setjmp(read.jump) == 0)
        Decode(*jpeg, info, stream, read, budgetBytes);
    jpeg->destroyDecompress(&info);

    return ConcludeStream(std::move(read.outcome), QStringLiteral("JPEG stream"), reason);
}
