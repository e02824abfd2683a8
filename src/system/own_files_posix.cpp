// POSIX: lstat for the name, open with O_NOFOLLOW | O_NONBLOCK then fstat for the file read, and
// the owner and mode bits of the folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/files.h"
#include "system/own_files.h"

namespace sys {

namespace {

// Seconds are widened to 64 bits before the multiplication, so a narrower time_t cannot overflow:
// 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Two owners of one descriptor would close it twice, so it cannot be copied.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The first test that fails names the result. lstat does not follow a link, so a link to a folder
// ends as NotAFolder. Mode 0755 passes; 0775 has the group's write bit and gives OthersWrite.
FolderCheck checkFolder(const char* path) noexcept {
    struct stat st {};
    if (::lstat(path, &st) != 0) return FolderCheck::Failed;
    if (!S_ISDIR(st.st_mode)) return FolderCheck::NotAFolder;
    if (st.st_uid != ::geteuid()) return FolderCheck::NotOwn;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return FolderCheck::OthersWrite;
    return FolderCheck::Ok;
}

}  // namespace

OwnFileLook lookAtOwnFile(const std::string& path) {
    struct stat st {};
    // Any failure of lstat, not only a missing name, gives the default look with exists false.
    if (::lstat(path.c_str(), &st) != 0) return {};
    OwnFileLook look;
    look.exists = true;
    look.regular = S_ISREG(st.st_mode);
    look.own = st.st_uid == ::geteuid();
    look.size = static_cast<std::int64_t>(st.st_size);
    look.modified = nanoseconds(st);
    return look;
}

OwnRead readOwnFile(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        // With O_NOFOLLOW, a link as the last part of path makes open fail with ELOOP, hence
        // NotRegular.
        if (errno == ENOENT) return OwnRead::Missing;
        return errno == ELOOP ? OwnRead::NotRegular : OwnRead::Failed;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return OwnRead::Failed;
    if (!S_ISREG(st.st_mode)) return OwnRead::NotRegular;
    if (st.st_uid != ::geteuid()) return OwnRead::NotOwn;
    // A size equal to limit passes. The buffer is sized once from this figure, so bytes appended
    // later are not read and limit still holds.
    if (static_cast<std::uint64_t>(st.st_size) > limit) return OwnRead::TooLarge;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return OwnRead::Failed;
        if (n == 0) break;  // shorter than it was a moment ago: what is there
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return OwnRead::Ok;
}

FolderCheck makeOwnFolder(const std::string& path) {
    // Whether this made anything is not asked: the check of what now stands at path decides.
    makeFolderRaw(path.c_str());
    return checkFolder(path.c_str());
}

bool makeOwnFolderRaw(const char* path) noexcept {
    makeFolderRaw(path);
    return checkFolder(path) == FolderCheck::Ok;
}

}  // namespace sys
