// Files on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "system/input_file_platform.h"

namespace sys::file {

Handle openRegular(const char* name) {
    if (name == nullptr || name[0] == '\0') return kNoHandle;
    // O_NONBLOCK: a FIFO without a writer, or a device, must not hold the open. O_NOCTTY: a
    // terminal named as a level must not become the game's controlling terminal.
    int fd;
    do {
        fd = ::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return kNoHandle;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return kNoHandle;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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
