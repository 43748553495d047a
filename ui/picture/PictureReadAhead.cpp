#include "ui/picture/PictureReadAhead.h"

#include "bmp/extent.h"
#include "ui/core/DecodedImage.h"
#include "ui/picture/OpaquePacking.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Larger pictures are left to the bitmap, which weighs them against what is
// left of the picture budget before it reads them.
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{64} << 20;
constexpr std::uint64_t kBytesPerPixel = 4;

struct Entry
{
    enum class State
    {
        Waiting,
        Reading,
        Read,
        Taken,
    };

    QString fileName;
    State state = State::Waiting;
    FileIdentity identity;
    std::optional<PictureReadAhead::Picture> picture;
};

struct ReadAhead
{
    std::mutex mutex;
    std::condition_variable read;
    std::vector<Entry> entries;
};

// Never destroyed: the reading thread may still run when the process exits.
ReadAhead &Shared()
{
    static auto *const shared = new ReadAhead;
    return *shared;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

// The first `count` bytes of the file, fewer when it is shorter; nothing on
// a read error.
std::optional<std::vector<std::uint8_t>> ReadStart(int fd, std::uint64_t count)
{
    std::vector<std::uint8_t> bytes(count);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

bool DeclaresColourSpace(const bmp::Image &decoded)
{
    return !decoded.iccProfile.empty() || decoded.calibrated.has_value();
}

// Opens and reads as the bitmap does (a regular file only, never blocking),
// and keeps only a plain picture decoded without a fault.
void Read(const QString &fileName, FileIdentity *identity,
          std::optional<PictureReadAhead::Picture> *picture)
{
    const Descriptor file(::open(QFile::encodeName(fileName).constData(),
                                 O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat status
    {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    const auto head = ReadStart(file.Get(), std::min<std::uint64_t>(bmp::kHeadSize, size));
    if (!head)
        return;
    const bmp::ExtentResult measured = bmp::measure(*head, size);
    if (!measured.ok || measured.extent.embedded != bmp::Embedded::None ||
        std::uint64_t{measured.extent.width} * measured.extent.height * kBytesPerPixel >
            kMaxPictureBytes)
        return;
    const auto bytes = ReadStart(file.Get(), std::min<std::uint64_t>(measured.extent.bytes, size));
    if (!bytes)
        return;
    bmp::Result decoded = bmp::decode(*bytes);
    if (!decoded.ok)
        return;
    *identity = IdentityOf(status);
    PictureReadAhead::Picture read{std::move(decoded), {}};
    // Packed here, one picture at a time, so that no more than one of them
    // is ever held at four bytes a pixel.
    if (read.decoded.image.width != 0 && !DeclaresColourSpace(read.decoded.image))
        read.image = PackedIfOpaque(WrapDecodedPixels(read.decoded.image));
    *picture = std::move(read);
}

} // namespace

namespace PictureReadAhead {

void Expect(const QStringList &fileNames)
{
    ReadAhead &shared = Shared();
    const std::lock_guard lock(shared.mutex);
    for (const QString &fileName : fileNames) {
        Entry entry;
        entry.fileName = fileName;
        shared.entries.push_back(std::move(entry));
    }
}

void ReadAll()
{
    ReadAhead &shared = Shared();
    std::unique_lock lock(shared.mutex);
    for (Entry &entry : shared.entries) {
        if (entry.state != Entry::State::Waiting)
            continue;
        entry.state = Entry::State::Reading;
        const QString fileName = entry.fileName;
        lock.unlock();
        FileIdentity identity;
        std::optional<Picture> picture;
        Read(fileName, &identity, &picture);
        lock.lock();
        entry.identity = identity;
        entry.picture = std::move(picture);
        entry.state = Entry::State::Read;
        shared.read.notify_all();
    }
}

std::optional<Picture> Take(const QString &fileName, const FileIdentity &identity)
{
    ReadAhead &shared = Shared();
    std::unique_lock lock(shared.mutex);
    const auto entry =
        std::find_if(shared.entries.begin(), shared.entries.end(), [&](const Entry &e) {
            return e.fileName == fileName && e.state != Entry::State::Taken;
        });
    if (entry == shared.entries.end())
        return std::nullopt;
    shared.read.wait(lock, [&] { return entry->state != Entry::State::Reading; });
    const bool read = entry->state == Entry::State::Read;
    entry->state = Entry::State::Taken;
    std::optional<Picture> picture = std::move(entry->picture);
    entry->picture.reset();
    if (!read || !picture || !(entry->identity == identity))
        return std::nullopt;
    return picture;
}

} // namespace PictureReadAhead
