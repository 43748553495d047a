/*
 * Points file descriptor 2 at an anonymous memory file, keeps a duplicate of the old descriptor,
 * and reads the file back after putting the old one in place again. Restoring takes effect once,
 * whether Text or the destructor comes first.
 */
#include "StderrCapture.h"

#include <QByteArray>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr qsizetype kChunk = 4096;
// More than any library's report; the rest is left out.
constexpr qsizetype kMaxText = 4 * kChunk;

} // namespace

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    file_ = ::memfd_create("anim-stderr", MFD_CLOEXEC);
    saved_ = file_ < 0 ? -1 : ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0)
        ::dup2(file_, STDERR_FILENO);
}

StderrCapture::~StderrCapture()
{
    Restore();
    if (file_ >= 0)
        ::close(file_);
}

void StderrCapture::Restore()
{
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
}

QString StderrCapture::Text()
{
    Restore();
    QByteArray text;
    char chunk[kChunk];
    ssize_t got = 0;
    // Reads at an explicit offset, since the writes left the file's own offset at its end, where a
    // plain read would find nothing.
    while (file_ >= 0 && text.size() < kMaxText &&
           (got = ::pread(file_, chunk, sizeof chunk, text.size())) > 0)
        text.append(chunk, got);
    return QString::fromLocal8Bit(text);
}
