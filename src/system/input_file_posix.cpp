// Files on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/input_file_platform.h"

namespace sys::file {

Handle openRegular(const char* name, bool followLink) {
    if (name == nullptr || name[0] == '\0') return kNoHandle;
    // O_NONBLOCK: a FIFO without a writer, or a device, must not hold the open. O_NOCTTY: a
    // terminal named as a level must not become the game's controlling terminal.
    // O_NOFOLLOW: the name's last part is not followed when it is a link; the check is the
    // open itself, so no link can be put in its place after a look at the name.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    int fd;
    do {
        fd = ::open(name, flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoHandle;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNoHandle;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

long read(Handle handle, char* data, unsigned long size) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(handle), data, size);
        if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
}

void close(Handle handle) {
    ::close(static_cast<int>(handle));
}

}  // namespace sys::file
