// Windows: the temporary file is written beside the target, flushed, and moved over it with
// MoveFileEx(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
#include <windows.h>

#include <algorithm>
#include <string>

#include "system/files.h"

namespace sys {

namespace {

// GetLastError holds one code per thread, which later system calls may replace, so the text
// describes whichever call set it last.
std::string lastError() {
    return "error " + std::to_string(GetLastError());
}

// Writes every byte, a gigabyte at most a call (WriteFile counts in 32 bits).
bool writeAll(HANDLE file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        // The minimum is taken in size_t before the cast, so a large remainder is not cut to 32
        // bits: 2.5 GiB goes out as 1 GiB, 1 GiB and 0.5 GiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
        if (WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) == FALSE) return false;
        done += wrote;
    }
    return true;
}

}  // namespace

FileStamp fileStamp(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Any failure, not just a missing file, gives the default stamp, so two failed looks compare
    // equal. data is not initialised and may be read only after success.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
    // The high half is widened before the shift, or its bits would be lost. High 1 and low 5 give
    // 4294967301.
    const std::int64_t size =
        (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::int64_t time =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    return {true, size, time * 100};
}

// Only exists, writable and folder are worked out here. The link fields, links and folderWritable
// keep their defaults, so they tell a caller nothing about the file on this platform.
FileFacts fileFacts(const std::string& path) {
    FileFacts facts;
    facts.folder = folderOf(path);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return facts;
    facts.exists = true;
    facts.writable = (attributes & FILE_ATTRIBUTE_READONLY) == 0;
    return facts;
}

std::int64_t processId() {
    return static_cast<std::int64_t>(GetCurrentProcessId());
}

bool processAlive(std::int64_t id) {
    if (id <= 0) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    // Being refused access still proves that a process has this id; other errors count as not
    // running.
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so the exit
    // code decides.
    const bool alive = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return alive;
}

bool saveAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    HANDLE file = INVALID_HANDLE_VALUE;
    std::string temporary;
    // CREATE_NEW never opens an existing file, so a taken name moves on to another number, while
    // any other error ends the loop at once. At tick count 1234567 the first number is 100000 +
    // 334567 = 434567, and attempt 1 within the same tick tries 434568.
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = savingPrefix(path) + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(100000 + GetTickCount() % 900000 + attempt);
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        error = "its folder " + folderOf(path) + " refuses a new file: " + lastError();
        return false;
    }
    bool ok = writeAll(file, bytes);
    // Flushed before the move, so that path never names a file whose bytes have not reached the
    // disk.
    ok = ok && FlushFileBuffers(file) != FALSE;
    // The file was opened with no sharing, so it must be closed before it can be moved or deleted.
    CloseHandle(file);
    if (!ok) {
        error = "cannot write: " + lastError();
        DeleteFileA(temporary.c_str());
        return false;
    }
    if (!MoveFileExA(temporary.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = "cannot replace the file: " + lastError();
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

bool removeFile(const std::string& path) {
    return DeleteFileA(path.c_str()) != FALSE;
}

// A file never finished is closed without a flush and stays on the disk.
RawFile::~RawFile() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// The mode is ignored here: the new file takes its access rights from the folder.
bool RawFile::create(const char* path, unsigned) {
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    handle_ = file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(file);
    ok_ = handle_ != -1;
    return ok_;
}

bool RawFile::write(const char* bytes, std::size_t length) {
    if (handle_ == -1) return false;
    // ok_ stays false after one failure, so later writes do nothing and finish reports it.
    while (ok_ && length > 0) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(length < (1u << 30) ? length : (1u << 30));
        ok_ = WriteFile(reinterpret_cast<HANDLE>(handle_), bytes, chunk, &wrote, nullptr) != FALSE;
        bytes += wrote;
        length -= wrote;
    }
    return ok_;
}

bool RawFile::writeAt(std::uint64_t offset, const char* bytes, std::size_t length) {
    if (handle_ == -1) return false;
    while (ok_ && length > 0) {
        // The offset travels in two 32-bit halves: 4294967301 becomes OffsetHigh 1 and Offset 5.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(length < (1u << 30) ? length : (1u << 30));
        // A call that succeeds but writes nothing counts as a failure, or the loop would never
        // end.
        ok_ = WriteFile(reinterpret_cast<HANDLE>(handle_), bytes, chunk, &wrote, &at) != FALSE &&
              wrote > 0;
        bytes += wrote;
        length -= wrote;
        offset += wrote;
    }
    return ok_;
}

bool RawFile::finish() {
    if (handle_ == -1) return false;
    // ok_ stands last so that the flush and the close run even after a failed write.
    ok_ = FlushFileBuffers(reinterpret_cast<HANDLE>(handle_)) != FALSE && ok_;
    ok_ = CloseHandle(reinterpret_cast<HANDLE>(handle_)) != FALSE && ok_;
    // Keeps the destructor from closing the handle again, and makes a second finish return false.
    handle_ = -1;
    return ok_;
}

bool renameOver(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

void writeStandardError(const char* bytes, std::size_t length) noexcept {
    DWORD wrote = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes, static_cast<DWORD>(length), &wrote, nullptr);
}

// Makes only the last folder of path; its parents must be there already.
bool makeFolderRaw(const char* path) {
    return CreateDirectoryA(path, nullptr) != FALSE;
}

bool removeRaw(const char* path) {
    return DeleteFileA(path) != FALSE;
}

PrivateFolder::~PrivateFolder() {
    removeFromSignal();
}

bool PrivateFolder::make(const std::string& prefix, std::string& error) {
    char base[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof base, base);
    // A result above MAX_PATH is the size needed, with no usable path in base. On success the path
    // ends in a backslash, so prefix follows it directly.
    if (length == 0 || length > MAX_PATH) {
        error = "no temporary folder: " + lastError();
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = std::string(base) + prefix +
                                 std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(GetTickCount() + attempt);
        if (CreateDirectoryA(name.c_str(), nullptr)) {
            path_ = name;
            if (path_.size() + 1 > sizeof folder_) return false;
            // A plain copy of the path, because removeFromSignal must not depend on a std::string.
            std::copy(path_.begin(), path_.end(), folder_);
            folder_[path_.size()] = '\0';
            // Set only once folder_ is complete, since removeFromSignal trusts folder_ as soon as
            // this is true.
            made_ = true;
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    error = "cannot make a folder in " + std::string(base) + ": " + lastError();
    return false;
}

bool PrivateFolder::write(const std::string& name, std::string_view bytes, std::string& error) {
    // The name is kept before the file is made, so a removal that comes in between still covers
    // it.
    if (!keepName(name)) {
        error = "no room for another file";
        return false;
    }
    char fileName[kPathBytes + kNameBytes + 1];
    fullPath(fileCount_ - 1, fileName);
    const std::string file = fileName;
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = "cannot create " + file + ": " + lastError();
        // Gives the name back, so that removal does not delete a file this call did not make.
        // After a failed write the name stays, and the partial file goes with the folder.
        fileCount_ = fileCount_ - 1;
        return false;
    }
    bool ok = writeAll(handle, bytes);
    ok = FlushFileBuffers(handle) != FALSE && ok;
    ok = CloseHandle(handle) != FALSE && ok;
    if (!ok) error = "cannot write " + file + ": " + lastError();
    return ok;
}

void PrivateFolder::removeFromSignal() noexcept {
    if (!made_) return;
    // Cleared first, so a second call, such as the destructor's after a signal, does nothing.
    made_ = false;
    char file[kPathBytes + kNameBytes + 1];
    for (int i = 0; i < fileCount_; ++i) {
        fullPath(i, file);
        DeleteFileA(file);
    }
    // Works only on an empty folder, so the files go first; a file whose name was not kept leaves
    // the folder behind.
    RemoveDirectoryA(folder_);
}

}  // namespace sys
