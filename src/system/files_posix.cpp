// POSIX: the temporary file is made with mkstemp beside the target, fsync'd, renamed over it,
// and the folder is fsync'd so the rename itself survives a power cut.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/files.h"
#include "system/files_kept.h"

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

std::string joined(const std::string& folder, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Where a save of path writes: a link's target, followed to its end.
std::string resolved(const std::string& path) {
    if (char* real = ::realpath(path.c_str(), nullptr); real != nullptr) {
        std::string out = real;
        std::free(real);
        return out;
    }
    return path;
}

bool copyPath(char* out, std::size_t room, const std::string& path) {
    if (path.size() + 1 > room) return false;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

FileStamp fileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return {true, static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

FileFacts fileFacts(const std::string& path) {
    FileFacts facts;
    struct stat own {};
    if (::lstat(path.c_str(), &own) != 0) {
        facts.exists = false;
        facts.folder = folderOf(path);
        facts.folderWritable = ::access(facts.folder.c_str(), W_OK | X_OK) == 0;
        return facts;
    }
    facts.exists = true;
    facts.link = S_ISLNK(own.st_mode);
    std::string real = path;
    if (facts.link) {
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length > 0) facts.target.assign(target, static_cast<std::size_t>(length));
        struct stat followed {};
        facts.dangling = ::stat(path.c_str(), &followed) != 0;
        if (!facts.dangling) real = resolved(path);
    }
    struct stat st {};
    if (!facts.dangling && ::stat(real.c_str(), &st) == 0) {
        facts.links = static_cast<std::int64_t>(st.st_nlink);
        // The bits too: the system lets the superuser write anything, yet a file whose owner
        // took every write bit away is read-only to an editor.
        facts.writable = ::access(real.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
    }
    facts.folder = folderOf(real);
    facts.folderWritable = ::access(facts.folder.c_str(), W_OK | X_OK) == 0;
    return facts;
}

std::int64_t processId() {
    return static_cast<std::int64_t>(::getpid());
}

bool processAlive(std::int64_t id) {
    if (id <= 0) return false;
    // A process of another user answers EPERM: it is alive all the same.
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

bool saveAtomically(const std::string& given, std::string_view bytes, std::string& error) {
    const FileFacts facts = fileFacts(given);
    if (facts.dangling) {
        error = "it is a link to " + facts.target + ", which is not there";
        return false;
    }
    // A level that is a symbolic link is saved where the link points, and the link stays.
    const std::string path = facts.link ? resolved(given) : given;
    std::string pattern = savingPrefix(path) + std::to_string(processId()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "its folder " + folderOf(path) + " refuses a new file: " + std::strerror(errno);
        return false;
    }
    // The saved level keeps the old file's permission bits and no more: a set-user-id,
    // set-group-id or sticky bit is never carried onto a file this user now owns.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 0777);
    else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    const bool written = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        const int why = written ? errno : writeError;
        ::unlink(name.data());
        error = std::string("cannot write in ") + folderOf(path) + ": " + std::strerror(why);
        return false;
    }
    // The last word before the new file takes the old one's place.
    if (!keepSaved(path, bytes, error)) {
        ::unlink(name.data());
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

bool RawFile::create(const char* path, unsigned mode) {
    // Made new: whatever another user put at the name (a link to a victim file, a pipe that
    // would hold the open, a folder) makes it fail instead of being followed or truncated.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          static_cast<mode_t>(mode & 0666));
    handle_ = fd;
    ok_ = fd >= 0;
    return ok_;
}

bool RawFile::write(const char* bytes, std::size_t length) {
    if (handle_ < 0) return false;
    ok_ = writeAll(static_cast<int>(handle_), bytes, length) && ok_;
    return ok_;
}

bool RawFile::writeAt(std::uint64_t offset, const char* bytes, std::size_t length) {
    if (handle_ < 0) return false;
    while (ok_ && length > 0) {
        const ssize_t n =
            ::pwrite(static_cast<int>(handle_), bytes, length, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        ok_ = n > 0;
        if (!ok_) break;
        bytes += n;
        length -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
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

void writeStandardError(const char* bytes, std::size_t length) noexcept {
    writeAll(STDERR_FILENO, bytes, length);
}

bool makeFolderRaw(const char* path) {
    // Each missing folder on the way too, in a buffer of its own: no allocation.
    char partial[4096];
    std::size_t length = 0;
    while (path[length] != '\0' && length + 1 < sizeof partial) {
        partial[length] = path[length];
        ++length;
        if (path[length] == '/') {
            partial[length] = '\0';
            ::mkdir(partial, 0700);
        }
    }
    partial[length] = '\0';
    return path[length] == '\0' && ::mkdir(partial, 0700) == 0;
}

bool removeRaw(const char* path) {
    return ::unlink(path) == 0;
}

PrivateFolder::~PrivateFolder() {
    removeFromSignal();
}

bool PrivateFolder::make(const std::string& prefix, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    std::string pattern = joined(base, prefix + "XXXXXX");
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes it 0700 whatever the umask: no other user can put a name into it.
    if (::mkdtemp(name.data()) == nullptr) {
        error = "cannot make a folder in " + base + ": " + std::strerror(errno);
        return false;
    }
    path_ = name.data();
    if (!copyPath(folder_, sizeof folder_, path_)) {
        ::rmdir(path_.c_str());
        error = "the temporary folder's name is too long";
        return false;
    }
    made_ = true;
    return true;
}

bool PrivateFolder::write(const std::string& name, std::string_view bytes, std::string& error) {
    if (!keepName(name)) {
        error = "no room for another file";
        return false;
    }
    char file[kPathBytes + kNameBytes + 1];
    fullPath(fileCount_ - 1, file);
    const int fd = ::open(file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + std::string(file) + ": " + std::strerror(errno);
        fileCount_ = fileCount_ - 1;
        return false;
    }
    // A full disk may say so only at the flush or the close: every one is checked.
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    int why = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0 && errno != EINVAL) {
        ok = false;
        why = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (!ok) error = "cannot write " + std::string(file) + ": " + std::strerror(why);
    return ok;
}

void PrivateFolder::removeFromSignal() noexcept {
    if (!made_) return;
    made_ = false;
    char file[kPathBytes + kNameBytes + 1];
    for (int i = 0; i < fileCount_; ++i) {
        fullPath(i, file);
        ::unlink(file);
    }
    ::rmdir(folder_);
}

}  // namespace sys
