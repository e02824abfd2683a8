// Windows: a name that is a reparse point (a symbolic link, a junction) is refused, and the file
// read is the one opened with FILE_FLAG_OPEN_REPARSE_POINT, so no link is followed on the way.
// There is no owner or mode check: the folders the editor looks in are the user's profile's.
#include <windows.h>

#include <algorithm>

#include "system/files.h"
#include "system/own_files.h"

namespace sys {

namespace {

// Any one of these bits makes a name not regular, both when it is looked at and when it is opened
// for reading.
constexpr DWORD kNotPlain =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;

// FILETIME counts 100 ns ticks in two 32-bit halves. The subtraction moves the zero point to 1970,
// then each tick becomes 100 ns: 10000000 ticks past that point give 1000000000.
std::int64_t unixNanoseconds(FILETIME time) {
    const std::int64_t ticks =
        (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - 116444736000000000LL) * 100;  // from 1601 in 100 ns
}

// A handle closed when it goes.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null, so that is the value
        // that means there is nothing to close.
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

OwnFileLook lookAtOwnFile(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The attributes are those of a link itself, not of its target, so a link shows its reparse
    // bit and is not regular.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
    OwnFileLook look;
    look.exists = true;
    look.regular = (data.dwFileAttributes & kNotPlain) == 0;
    // Set for whatever exists, since no owner is looked up here.
    look.own = true;
    // The high half is widened before the shift; a high half of 1 and a low half of 0 make
    // 4294967296 bytes.
    look.size = (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    look.modified = unixNanoseconds(data.ftLastWriteTime);
    return look;
}

OwnRead readOwnFile(const std::string& path, std::size_t limit, std::string& bytes) {
    bytes.clear();
    // A folder does not open without FILE_FLAG_BACKUP_SEMANTICS, so it ends at the failed open
    // below, not at the attribute test.
    const Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? OwnRead::Missing
                                                                              : OwnRead::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.get(), &info)) return OwnRead::Failed;
    if ((info.dwFileAttributes & kNotPlain) != 0 || GetFileType(file.get()) != FILE_TYPE_DISK)
        return OwnRead::NotRegular;
    const std::uint64_t size =
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > limit) return OwnRead::TooLarge;
    bytes.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        // ReadFile takes a 32-bit count, so one call asks for at most 1 GiB; a bare cast would
        // turn exactly 4 GiB into 0. Larger files take further rounds of the loop.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - got, 1 << 30));
        if (!ReadFile(file.get(), bytes.data() + got, want, &n, nullptr)) return OwnRead::Failed;
        // The file ended before the size seen above; the resize after the loop drops the unfilled
        // tail.
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return OwnRead::Ok;
}

namespace {

FolderCheck madeFolder(const char* path) noexcept {
    // The result is ignored because a folder that already exists also makes this fail; the
    // attributes read next decide.
    CreateDirectoryA(path, nullptr);
    const DWORD attributes = GetFileAttributesA(path);
    // This value has every bit set, so it must be ruled out before single bits are tested.
    if (attributes == INVALID_FILE_ATTRIBUTES) return FolderCheck::Failed;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                        (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    return folder ? FolderCheck::Ok : FolderCheck::NotAFolder;
}

}  // namespace

FolderCheck makeOwnFolder(const std::string& path) {
    return madeFolder(path.c_str());
}

// Works on the caller's characters directly, without building a std::string that could allocate.
bool makeOwnFolderRaw(const char* path) noexcept {
    return madeFolder(path) == FolderCheck::Ok;
}

}  // namespace sys
