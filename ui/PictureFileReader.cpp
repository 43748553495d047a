/*
 * Opens a file, checks its kind and size, and reads it into memory. The checks use the open
 * descriptor, not the name, so they hold for the very file that is read even if the name is given
 * to another meanwhile. Failures leave as EFOpenError, and the descriptor is closed on every way
 * out, exceptions included.
 */
#include "ui/PictureFileReader.h"

#include "ui/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sole owner of a descriptor. A copy would close the same number twice, by which time it could
// belong to another file.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The name expanded against the current directory, without resolving links.
QString ExpandFileName(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

[[noreturn]] void RaiseOpenError(const QString &fileName, const QString &reason)
{
    throw EFOpenError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(ExpandFileName(fileName), reason));
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::optional<QByteArray> ReadPictureFile(const QString &fileName, qint64 maxSize)
{
    // Non-blocking, so that opening a FIFO without a writer returns at once.
    FileDescriptor file(::open(QFile::encodeName(fileName).constData(),
                               O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        RaiseOpenError(fileName, SystemReason(errno));

    struct stat status
    {};
    if (::fstat(file.get(), &status) != 0)
        RaiseOpenError(fileName, SystemReason(errno));
    // Opening a directory for reading succeeds, so it is refused here, with the system's own
    // wording.
    if (S_ISDIR(status.st_mode))
        RaiseOpenError(fileName, SystemReason(EISDIR));
    if (!S_ISREG(status.st_mode))
        RaiseOpenError(fileName, QStringLiteral("Not a regular file"));
    // A file of exactly maxSize bytes is still read.
    if (status.st_size > maxSize)
        return std::nullopt;

    // Read at most the size seen: a file growing meanwhile is cut there.
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            RaiseOpenError(fileName, SystemReason(errno));
        // The file has shrunk since its size was taken: of 100 bytes expected, perhaps 60 came.
        if (got == 0)
            break;
        done += got;
    }
    // Cuts off the part never filled, which would otherwise hold uninitialized memory.
    bytes.truncate(done);
    return bytes;
}
