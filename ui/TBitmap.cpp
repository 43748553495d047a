/*
 * Turns the bytes of a BMP file into the two pictures a TBitmap holds: the decoded one in sRGB and
 * a premultiplied copy with its key colour cleared. LoadFromFile reads the bytes, DecodeBitmap
 * decodes them and converts their colours, and SetImage installs the result. A failed read or
 * decode raises before SetImage touches a member, so the earlier picture stays in place.
 */
#include "ui/TBitmap.h"

#include "bmp/bmp.h"
#include "colour/colour.h"
#include "ui/Exceptions.h"
#include "ui/PictureFileReader.h"

namespace {

const QString kInvalidBitmap = QStringLiteral("Bitmap image is not valid");

// Wraps the decoder's pixels without copying them; the image frees them.
QImage WrapPixels(bmp::Image &decoded)
{
    // Ownership passes to the QImage, whose cleanup function frees the array when the last copy
    // sharing it goes. The other fields of `decoded`, such as its profile, stay usable for the
    // colour conversion that follows.
    std::uint32_t *pixels = decoded.pixels.release();
    return QImage(
        reinterpret_cast<uchar *>(pixels), static_cast<int>(decoded.width),
        static_cast<int>(decoded.height), static_cast<qsizetype>(decoded.width) * 4,
        QImage::Format_ARGB32, [](void *data) { delete[] static_cast<std::uint32_t *>(data); },
        pixels);
}

QImage DecodeEmbedded(const bmp::Image &decoded)
{
    const char *format = decoded.embedded == bmp::Embedded::Png ? "PNG" : "JPEG";
    const auto *data = decoded.embeddedStream.data();
    return QImage::fromData(data, static_cast<int>(decoded.embeddedStream.size()), format)
        .convertToFormat(QImage::Format_ARGB32);
}

// Converts an ARGB32 image (rows without padding) in place to sRGB from the
// colour space its file declares: an embedded profile, or calibrated RGB
// fields. A profile that cannot be used, and fields left zero, are ignored.
void ConvertToSRgb(QImage &image, const bmp::Image &decoded)
{
    // One span covers all rows, which works because an ARGB32 row is exactly width * 4 bytes: a 3
    // by 2 image has 24 bytes, so 6 pixels.
    const std::span<std::uint32_t> pixels(reinterpret_cast<std::uint32_t *>(image.bits()),
                                          static_cast<std::size_t>(image.sizeInBytes()) / 4);
    const colour::Intent intent = colour::intentFromHeaderField(decoded.renderingIntent);
    // An embedded profile takes precedence; the calibrated fields count only when there is none.
    if (!decoded.iccProfile.empty())
        colour::convertFromProfile(decoded.iccProfile, intent, pixels);
    else if (decoded.calibrated)
        colour::convertFromCalibrated({decoded.calibrated->endpoints, decoded.calibrated->gamma},
                                      intent, pixels);
}

} // namespace

std::optional<QImage> DecodeBitmap(const QByteArray &bytes, bool *monochrome)
{
    bmp::Result result = bmp::decode({reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                      static_cast<size_t>(bytes.size())});
    // On failure `monochrome` is left unwritten, so the caller must initialise it.
    if (!result.ok)
        return std::nullopt;
    *monochrome = result.image.monochrome;
    // Returned before any pixels are wrapped, because a null image means success here, whereas
    // after decoding it means that Qt could not read the embedded PNG or JPEG stream.
    if (result.image.width == 0)
        return QImage();
    QImage image = result.image.embedded == bmp::Embedded::None ? WrapPixels(result.image)
                                                                : DecodeEmbedded(result.image);
    if (image.isNull())
        return std::nullopt;
    ConvertToSRgb(image, result.image);
    return image;
}

void TBitmap::LoadFromFile(const QString &fileName)
{
    const std::optional<QByteArray> bytes =
        ReadPictureFile(fileName, static_cast<qint64>(bmp::kMaxFileSize));
    bool monochrome = false;
    std::optional<QImage> image;
    if (bytes)
        image = DecodeBitmap(*bytes, &monochrome);
    // Bytes that are absent and bytes that do not decode end in the same error.
    if (!image)
        throw EInvalidGraphic(kInvalidBitmap);
    SetImage(std::move(*image), monochrome);
}

void TBitmap::SetImage(QImage image, bool monochrome)
{
    // Assigning a fresh TBitmap also drops the old transparent version, key colour and monochrome
    // flag. Returning here keeps the key lookup below from asking for row -1.
    if (image.isNull()) {
        *this = TBitmap();
        return;
    }
    image_ = image.convertToFormat(QImage::Format_ARGB32);
    monochrome_ = monochrome;
    transparentColor_ = monochrome ? 0xFFFFFFFFu : image_.pixel(0, image_.height() - 1);

    QImage prepared = image_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb key = transparentColor_;
    for (int y = 0; y < image_.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
        auto *target = reinterpret_cast<QRgb *>(prepared.scanLine(y));
        for (int x = 0; x < image_.width(); ++x) {
            // The comparison uses the unpremultiplied source and all 32 bits, alpha included.
            // Premultiplying changes values (0x80FF0000 becomes 0x80800000), so comparing `target`
            // with the key would miss translucent matches.
            if (source[x] == key)
                target[x] = 0;
        }
    }
    transparentImage_ = prepared;
}
