// Opens a picture file and reads it from its start, as far as the caller
// asks, refusing anything that is not a regular file so that a directory,
// FIFO, device or socket can neither block nor flood us.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// What tells a file from another, and from itself once it is written to:
// two looks at a file that give the same identity saw the same content.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const FileIdentity &) const = default;
};

struct stat;
FileIdentity IdentityOf(const struct stat &status);

class PictureFile
{
public:
    // Raises EFOpenError with "Cannot open file "<absolute path>". <reason>"
    // when the file cannot be opened, and prints the reason on standard error.
    explicit PictureFile(const QString &fileName);

    // The name expanded against the current directory, without resolving
    // links, as the system spells it.
    const QByteArray &SystemPath() const { return systemPath_; }
    // Whether the first picture file the process tried to open did not exist:
    // at start-up, the first frame.
    static bool FirstWasMissing() { return first_ == First::Missing; }

    // The size the file had when it was opened.
    qint64 Size() const { return size_; }
    // The identity the file had when it was opened.
    const FileIdentity &Identity() const { return identity_; }
    // The first `count` bytes, fewer when the file is shorter: a file growing
    // meanwhile is cut at its size when opened. Raises EFOpenError as above
    // when it cannot be read.
    QByteArray ReadStart(qint64 count) const;

private:
    // Closed with the object, also when the constructor raises.
    struct Descriptor
    {
        Descriptor() = default;
        Descriptor(const Descriptor &) = delete;
        Descriptor &operator=(const Descriptor &) = delete;
        ~Descriptor();
        int fd = -1;
    };

    [[noreturn]] void Refuse(const QString &reason) const;

    enum class First
    {
        NotYet,
        Opened,
        Missing,
    };
    static inline First first_ = First::NotYet;

    QString path_;
    QByteArray systemPath_;
    Descriptor file_;
    qint64 size_ = 0;
    FileIdentity identity_;
};
