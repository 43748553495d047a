#include "ui/platform/StandardStreams.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kStandardStreams = 3; // input, output, error

bool IsOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}

} // namespace

void KeepStandardStreamsOpen()
{
    for (int fd = 0; fd < kStandardStreams; ++fd) {
        // open() takes the lowest free number, which is `fd`: the lower ones
        // are open by now. Read and write, so that it serves any of the three;
        // when even /dev/null cannot be opened, the process goes on as it is.
        if (!IsOpen(fd))
            ::open("/dev/null", O_RDWR);
    }
}
