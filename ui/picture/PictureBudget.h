// The decoded pictures of all bitmaps loaded from files, taken together, are
// bounded by a budget of bytes, so that a few small files declaring huge
// pictures cannot take the machine's memory. A picture is weighed as it is
// decoded, four bytes a pixel, and counted as it is kept. A picture that
// would pass it is refused like an invalid bitmap. What a bitmap holds
// beside its picture (the transparent version of the part an image shows,
// at most the image's size) is not counted.
#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// The budget: 1 GiB of decoded pictures.
inline constexpr qint64 kPictureBudgetBytes = qint64{1} << 30;

// Bytes taken from the budget, given back when the last copy of it goes.
class PictureReservation
{
public:
    explicit PictureReservation(qint64 bytes) : bytes_(bytes) {}
    ~PictureReservation();
    PictureReservation(const PictureReservation &) = delete;
    PictureReservation &operator=(const PictureReservation &) = delete;

private:
    qint64 bytes_;
};

namespace PictureBudget {

// What is left of the budget.
qint64 Left();
// Takes `bytes` from the budget; null, taking nothing, when they do not fit.
std::shared_ptr<const PictureReservation> Reserve(qint64 bytes);
// Why a picture that does not fit is refused.
QString ExceededReason();

} // namespace PictureBudget
