#include "app/FrameReload.h"

#include "app/FrameNames.h"
#include "app/Unit1.h"
#include "ui/core/ErrorLine.h"
#include "ui/core/Exceptions.h"
#include "ui/picture/PictureFileReader.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>
#include <sys/stat.h>

namespace {

// The file header: "BM", then the length of the whole file (little-endian).
constexpr qint64 kSizeFieldEnd = 6;
constexpr int kSizeFieldOffset = 2;

// What tells one version of a file from another.
struct FileVersion
{
    dev_t device;
    ino_t inode;
    off_t size;
    std::int64_t modifiedSeconds;
    std::int64_t modifiedNanoseconds;

    bool operator==(const FileVersion &) const = default;
};

std::optional<FileVersion> VersionOf(const QString &name)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(name).constData(), &status) != 0)
        return std::nullopt;
    return FileVersion{status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                       status.st_mtim.tv_nsec};
}

// A writer puts the file's length in its header before the pixels: a file
// shorter than that is cut short, or still being written. Files that leave
// the field 0 are taken as they are.
bool IsComplete(const QString &name)
{
    const PictureFile file(name);
    const QByteArray head = file.ReadStart(kSizeFieldEnd);
    if (head.size() < kSizeFieldEnd || !head.startsWith("BM"))
        return true; // not a BMP: the decoder gives the reason
    std::uint32_t declared = 0;
    for (int i = 3; i >= 0; --i)
        declared = declared << 8 | static_cast<std::uint8_t>(head[kSizeFieldOffset + i]);
    if (declared <= file.Size())
        return true;
    PrintFileError(file.SystemPath(),
                   QStringLiteral("file header: the file ends after %1 bytes, short of the %2 "
                                  "it gives as its size")
                       .arg(file.Size())
                       .arg(declared));
    return false;
}

bool SharesPicture(const TBitmap &a, const TBitmap &b)
{
    return !a.Empty() && !b.Empty() && a.Image().constBits() == b.Image().constBits();
}

} // namespace

bool ReloadFrame(int k)
{
    TBitmap *frame = Frames[k - 1];
    if (frame == nullptr)
        return false;
    const QString name = QString::fromStdString(FrameFileName(k));
    const std::optional<FileVersion> before = VersionOf(name);
    TBitmap fresh;
    try {
        if (!IsComplete(name))
            return false;
        fresh.LoadFromFile(name);
    } catch (const Exception &) {
        return false; // the reason is on standard error already
    }
    // Changed meanwhile: what was read may mix two versions. The change's own
    // notice reads the file again.
    if (!before || VersionOf(name) != before)
        return false;

    TPicture *shown = Form1 != nullptr && Form1->Im1 != nullptr ? Form1->Im1->Picture() : nullptr;
    const bool onShow = shown != nullptr && SharesPicture(*shown->Bitmap(), *frame);
    frame->Assign(fresh);
    if (onShow)
        shown->SetBitmap(frame);
    return true;
}
