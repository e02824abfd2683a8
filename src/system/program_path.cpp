// The program's own file, asked of the system rather than taken from argv[0], which names only
// what the shell was given (often a bare name found on PATH).
#include "system/program_path.h"

#include <string>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>

#include <cstdint>
#include <vector>
#else
#include <unistd.h>

#include <vector>
#endif

namespace sys {

namespace {

// Symbolic links resolved, so a link to the program on PATH still finds the installation.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real;
}

}  // namespace

#if defined(_WIN32)

std::filesystem::path programPath() {
    // The name may be longer than MAX_PATH: grow the buffer until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return resolved(std::filesystem::path(buffer.data()));
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

#elif defined(__APPLE__)

std::filesystem::path programPath() {
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1);
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return {};
    return resolved(std::filesystem::path(buffer.data()));
}

#else

std::filesystem::path programPath() {
    // Linux names the program's file in /proc; the link is read, not trusted to fit.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size())
            return resolved(std::string(buffer.data(), static_cast<std::size_t>(length)));
        if (buffer.size() >= 65536) return {};
        buffer.resize(buffer.size() * 2);
    }
}

#endif

}  // namespace sys
