/*
 * Opens a picture file and checks through the open descriptor that it is a regular one, recording
 * its size and identity at that moment. Reads go through the same descriptor, so they concern the
 * file that was checked even if its name has since passed to another. Failures while opening or
 * reading end in Refuse, which prints the reason and throws.
 */
#include "ui/picture/PictureFileReader.h"

#include "ui/core/ErrorLine.h"
#include "ui/core/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Qt decodes the current directory's name lossily: bytes that are not UTF-8
// become U+FFFD, and the expanded path would name another file. Then the
// directory's own bytes are used.
QByteArray SystemPathOf(const QString &fileName, const QString &expanded)
{
    if (QFileInfo(fileName).isAbsolute())
        return QFile::encodeName(fileName);
    // Given a null buffer, getcwd allocates one of the needed length, which has to be freed here.
    char *directory = ::getcwd(nullptr, 0);
    if (directory == nullptr)
        return QFile::encodeName(expanded);
    const QByteArray bytes(directory);
    std::free(directory);
    if (QFile::encodeName(QFile::decodeName(bytes)) == bytes)
        return QFile::encodeName(expanded);
    return bytes + '/' + QFile::encodeName(fileName);
}

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// One integer makes times comparable with ==: 2 s and 5 ns become 2000000005.
std::int64_t Nanoseconds(const timespec &time)
{
    return std::int64_t{time.tv_sec} * kNsPerSecond + time.tv_nsec;
}

} // namespace

FileIdentity IdentityOf(const struct stat &status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size), Nanoseconds(status.st_mtim),
            Nanoseconds(status.st_ctim)};
}

// `path_` has to stay declared before `systemPath_`, whose initialiser reads it. Both are set
// before the body runs, since Refuse uses them.
PictureFile::PictureFile(const QString &fileName)
    : path_(QFileInfo(fileName).absoluteFilePath()), systemPath_(SystemPathOf(fileName, path_))
{
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    file_.fd = ::open(QFile::encodeName(fileName).constData(),
                      O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Settled by the first file tried, before Refuse can throw, and left alone afterwards.
    // Failures other than ENOENT, such as denied permission, also count as Opened.
    if (first_ == First::NotYet)
        first_ = file_.fd < 0 && errno == ENOENT ? First::Missing : First::Opened;
    if (file_.fd < 0)
        Refuse(SystemReason(errno));

    struct stat status
    {};
    if (::fstat(file_.fd, &status) != 0)
        Refuse(SystemReason(errno));
    if (S_ISDIR(status.st_mode))
        Refuse(SystemReason(EISDIR));
    if (!S_ISREG(status.st_mode))
        Refuse(QStringLiteral("Not a regular file"));
    size_ = status.st_size;
    identity_ = IdentityOf(status);
}

PictureFile::Descriptor::~Descriptor()
{
    if (fd >= 0)
        ::close(fd);
}

void PictureFile::Refuse(const QString &reason) const
{
    PrintFileError(systemPath_, reason);
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(path_, reason));
}

QByteArray PictureFile::ReadStart(qint64 count) const
{
    // With a size of 3000, a `count` of 5000 asks for 3000 bytes and one of -1 for none.
    QByteArray bytes(static_cast<qsizetype>(std::clamp<qint64>(count, 0, size_)),
                     Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(file_.fd, bytes.data() + done, bytes.size() - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Refuse(SystemReason(errno));
        // Zero means the file ends earlier than when it was opened; without the break the loop
        // would never finish.
        if (got == 0)
            break;
        done += got;
    }
    // Cuts off the tail that was never filled, as the array started uninitialised.
    bytes.truncate(done);
    return bytes;
}
