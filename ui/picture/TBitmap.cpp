#include "ui/picture/TBitmap.h"

#include "bmp/bmp.h"
#include "bmp/extent.h"
#include "colour/colour.h"
#include "ui/core/DecodedImage.h"
#include "ui/core/ErrorLine.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/DeclaredColourSpace.h"
#include "ui/picture/EmbeddedStream.h"
#include "ui/picture/OpaquePacking.h"
#include "ui/picture/PictureBudget.h"
#include "ui/picture/PictureFileReader.h"
#include "ui/picture/PictureReadAhead.h"
#include "ui/picture/Transparency.h"

namespace {

// Every picture is decoded as ARGB32 first, whatever it is kept as.
constexpr qint64 kDecodedBytesPerPixel = 4;

QString InvalidBitmap()
{
    return QStringLiteral("Bitmap image is not valid");
}

std::span<const std::uint8_t> BytesOf(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

// Converts an ARGB32 image (rows without padding) in place to sRGB from the
// colour space its file declares. A profile that cannot be used, and fields
// left zero, are ignored.
void ConvertToSRgb(QImage &image, const bmp::Image &decoded)
{
    const std::span<std::uint32_t> pixels(reinterpret_cast<std::uint32_t *>(image.bits()),
                                          static_cast<std::size_t>(image.sizeInBytes()) / 4);
    colour::convertDeclared(DeclaredColourSpaceOf(decoded), pixels);
}

// A decoded picture and its share of the budget.
struct Loaded
{
    QImage image;
    bool monochrome = false;
    std::shared_ptr<const PictureReservation> reservation;
};

// Reads only the headers first, so that a file which is not a BMP, or whose
// picture would not fit in the budget, is refused before the rest is read;
// then only as much of the file as the headers say the picture takes. A
// picture read ahead from the same, unchanged file is taken as it is.
Loaded ReadBitmap(const QString &fileName)
{
    const PictureFile file(fileName);
    const auto refuse = [&](const QString &reason) {
        PrintFileError(file.SystemPath(), reason);
        throw EInvalidGraphic(InvalidBitmap());
    };
    const auto refuseBeyondBudget = [&](bmp::Embedded embedded, std::uint32_t width,
                                        std::uint32_t height) {
        if (embedded == bmp::Embedded::None &&
            qint64{width} * height * kDecodedBytesPerPixel > PictureBudget::Left())
            refuse(PictureBudget::ExceededReason());
    };
    bmp::Result result;
    QImage image;
    if (std::optional<PictureReadAhead::Picture> ahead =
            PictureReadAhead::Take(fileName, file.Identity())) {
        result = std::move(ahead->decoded);
        image = std::move(ahead->image);
        refuseBeyondBudget(result.image.embedded, result.image.width, result.image.height);
    } else {
        const bmp::ExtentResult measured = bmp::measure(BytesOf(file.ReadStart(bmp::kHeadSize)),
                                                        static_cast<std::uint64_t>(file.Size()));
        if (!measured.ok)
            refuse(QString::fromStdString(measured.error));
        const bmp::Extent &extent = measured.extent;
        refuseBeyondBudget(extent.embedded, extent.width, extent.height);

        const QByteArray bytes = file.ReadStart(static_cast<qint64>(extent.bytes));
        result = bmp::decode(BytesOf(bytes));
        if (!result.ok)
            refuse(QString::fromStdString(result.error));
    }
    Loaded loaded;
    loaded.monochrome = result.image.monochrome;
    if (result.image.width == 0)
        return loaded;
    if (image.isNull()) {
        QString reason;
        image = result.image.embedded == bmp::Embedded::None
                    ? WrapDecodedPixels(result.image)
                    : DecodeEmbeddedStream(result.image, &reason);
        if (image.isNull())
            refuse(reason);
        // Weighed before its colours are converted; what is kept of it is at
        // most as large.
        if (image.sizeInBytes() > PictureBudget::Left())
            refuse(PictureBudget::ExceededReason());
        ConvertToSRgb(image, result.image);
        // Packing makes the smaller copy beside the decoded one: only while
        // both would fit in what is left.
        if (2 * image.sizeInBytes() <= PictureBudget::Left())
            image = PackedIfOpaque(std::move(image));
    }
    loaded.reservation = PictureBudget::Reserve(image.sizeInBytes());
    if (!loaded.reservation)
        refuse(PictureBudget::ExceededReason());
    loaded.image = std::move(image);
    return loaded;
}

} // namespace

void TBitmap::LoadFromFile(const QString &fileName)
{
    Loaded loaded = ReadBitmap(fileName);
    SetImage(std::move(loaded.image), loaded.monochrome);
    reservation_ = std::move(loaded.reservation);
}

void TBitmap::SetImage(QImage image, bool monochrome)
{
    if (image.isNull()) {
        *this = TBitmap();
        return;
    }
    image_ = image.format() == QImage::Format_RGB888
                 ? std::move(image)
                 : std::move(image).convertToFormat(QImage::Format_ARGB32);
    monochrome_ = monochrome;
    transparentColor_ = monochrome ? 0xFFFFFFFFu : image_.pixel(0, image_.height() - 1);
    prepared_ = std::make_shared<Prepared>();
    reservation_.reset();
}

QImage TBitmap::TransparentPart(QSize scaledSize, const QRect &part) const
{
    if (!prepared_)
        return {};
    Prepared &prepared = *prepared_;
    if (prepared.image.isNull() || prepared.scaledSize != scaledSize || prepared.part != part)
        prepared = {scaledSize, part,
                    ::TransparentPart(image_, transparentColor_, scaledSize, part)};
    return prepared.image;
}

void TBitmap::ReleaseTransparentPart() const
{
    if (prepared_)
        *prepared_ = Prepared();
}
