// Files on Windows.
#include <windows.h>

#include "system/input_file_platform.h"

namespace sys::file {

Handle openRegular(const char* name) {
    if (name == nullptr || name[0] == '\0') return kNoHandle;
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory does not open; a pipe, a console or a
    // device opens, and is refused by its type below.
    const HANDLE handle =
        CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return kNoHandle;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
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
