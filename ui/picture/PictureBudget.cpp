/*
 * Keeps one running count of the bytes reserved for pictures: Reserve adds to it, and the
 * destructor of a reservation subtracts the same amount. The count has no lock, so both must
 * happen on one thread.
 */
#include "ui/picture/PictureBudget.h"

namespace {

constexpr qint64 kMebibyte = qint64{1} << 20;
constexpr qint64 kGibibyte = qint64{1} << 30;

// Pictures are loaded and dropped on the GUI thread only.
qint64 taken = 0;

} // namespace

PictureReservation::~PictureReservation()
{
    taken -= bytes_;
}

namespace PictureBudget {

qint64 Left()
{
    return kPictureBudgetBytes - taken;
}

std::shared_ptr<const PictureReservation> Reserve(qint64 bytes)
{
    // Comparing with what is left avoids the sum `taken + bytes`, which a huge `bytes` could
    // overflow.
    if (bytes < 0 || bytes > Left())
        return nullptr;
    auto reservation = std::make_shared<const PictureReservation>(bytes);
    taken += bytes;
    return reservation;
}

QString ExceededReason()
{
    // The budget of 2^30 bytes divides evenly and reads "1 GiB"; one of 1.5 GiB would read "1536
    // MiB".
    const QString budget = kPictureBudgetBytes % kGibibyte == 0
                               ? QStringLiteral("%1 GiB").arg(kPictureBudgetBytes / kGibibyte)
                               : QStringLiteral("%1 MiB").arg(kPictureBudgetBytes / kMebibyte);
    return QStringLiteral("the frame set would exceed its memory budget of %1").arg(budget);
}

} // namespace PictureBudget
