// Windows: the temporary file is written beside the target, flushed, and moved over it with
// MoveFileEx(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
#include <windows.h>

#include <algorithm>
#include <string>

#include "system/files.h"

namespace sys {

namespace {

std::string lastError() {
    return "error " + std::to_string(GetLastError());
}

}  // namespace

FileStamp fileStamp(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
    const std::int64_t size =
        (static_cast<std::int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    const std::int64_t time =
        (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    return {true, size, time * 100};
}

bool saveAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temporary = path + ".saving-" + std::to_string(GetCurrentProcessId());
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot create a file in its folder: " + lastError();
        return false;
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 30));
        ok = WriteFile(file, bytes.data() + done, chunk, &wrote, nullptr) != FALSE;
        done += wrote;
    }
    ok = ok && FlushFileBuffers(file) != FALSE;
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

RawFile::~RawFile() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool RawFile::create(const char* path) {
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    handle_ = file == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(file);
    ok_ = handle_ != -1;
    return ok_;
}

bool RawFile::write(const char* bytes, std::size_t length) {
    if (handle_ == -1) return false;
    while (ok_ && length > 0) {
        DWORD wrote = 0;
        const DWORD chunk = static_cast<DWORD>(length < (1u << 30) ? length : (1u << 30));
        ok_ = WriteFile(reinterpret_cast<HANDLE>(handle_), bytes, chunk, &wrote, nullptr) != FALSE;
        bytes += wrote;
        length -= wrote;
    }
    return ok_;
}

bool RawFile::finish() {
    if (handle_ == -1) return false;
    ok_ = FlushFileBuffers(reinterpret_cast<HANDLE>(handle_)) != FALSE && ok_;
    ok_ = CloseHandle(reinterpret_cast<HANDLE>(handle_)) != FALSE && ok_;
    handle_ = -1;
    return ok_;
}

bool renameOver(const char* from, const char* to) {
    return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

}  // namespace sys
