// POSIX: the temporary file is made with mkstemp beside the target, fsync'd, renamed over it,
// and the folder is fsync'd so the rename itself survives a power cut.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/files.h"

namespace sys {

namespace {

bool writeAll(int fd, const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

FileStamp fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool saveAtomically(const std::string& given, std::string_view bytes, std::string& error) {
    // A level that is a symbolic link is saved where the link points, and the link stays.
    std::string path = given;
    if (char* real = ::realpath(given.c_str(), nullptr); real != nullptr) {
        path = real;
        std::free(real);
    }
    std::string pattern = path + ".saving-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = std::string("cannot create a file in its folder: ") + std::strerror(errno);
        return false;
    }
    // The saved level keeps the old file's permissions, or the usual ones for a new file.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(name.data());
        error = std::string("cannot write: ") + std::strerror(written ? errno : writeError);
        return false;
    }
    if (::rename(name.data(), path.c_str()) != 0) {
        error = std::string("cannot replace the file: ") + std::strerror(errno);
        ::unlink(name.data());
        return false;
    }
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

RawFile::~RawFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

bool RawFile::create(const char* path) {
    // Never through a symbolic link someone put in its place.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    handle_ = fd;
    ok_ = fd >= 0;
    return ok_;
}

bool RawFile::write(const char* bytes, std::size_t length) {
    if (handle_ < 0) return false;
    ok_ = writeAll(static_cast<int>(handle_), bytes, length) && ok_;
    return ok_;
}

bool RawFile::finish() {
    if (handle_ < 0) return false;
    ok_ = ::fsync(static_cast<int>(handle_)) == 0 && ok_;
    ok_ = ::close(static_cast<int>(handle_)) == 0 && ok_;
    handle_ = -1;
    return ok_;
}

bool renameOver(const char* from, const char* to) {
    return ::rename(from, to) == 0;
}

}  // namespace sys
