// Files on Windows.
#include <windows.h>

#include "system/input_file_platform.h"

namespace sys::file {

Handle openRegular(const char* name, bool followLink) {
    if (name == nullptr || name[0] == '\0') return kNoHandle;
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open; a pipe, a console or a
    // device opens, and is refused by its type below.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which its attributes then refuse.
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const HANDLE handle =
        CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kNoHandle;
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD refused =
        FILE_ATTRIBUTE_DIRECTORY | (followLink ? 0 : FILE_ATTRIBUTE_REPARSE_POINT);
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & refused) != 0) {
        CloseHandle(handle);
        return kNoHandle;
    }
    return reinterpret_cast<Handle>(handle);
}

long read(Handle handle, char* data, unsigned long size) {
    DWORD got = 0;
    if (!ReadFile(reinterpret_cast<HANDLE>(handle), data, size, &got, nullptr)) return -1;
    return static_cast<long>(got);
}

void close(Handle handle) {
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace sys::file
