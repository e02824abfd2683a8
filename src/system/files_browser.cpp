// The browser edition's saves: the page keeps each saved file in the browser's storage, and may
// refuse it (files_kept.h).
#include <emscripten.h>

#include <filesystem>

#include "system/files_kept.h"

namespace {

// clang-format off
EM_JS(int, pageKeepSaved,
      (const char* path, const char* bytes, int length, char* why, int capacity), {
    const refused = Module.host.keepSaved(UTF8ToString(path),
                                          HEAPU8.slice(bytes, bytes + length));
    if (!refused) return 1;
    stringToUTF8(refused, why, capacity);
    return 0;
});
// clang-format on

}  // namespace

namespace sys {

bool keepSaved(const std::string& path, std::string_view bytes, std::string& error) {
    // The page knows its files by their full names.
    std::error_code failed;
    const std::string full = std::filesystem::absolute(path, failed).lexically_normal().string();
    char why[512] = {};
    if (pageKeepSaved(full.c_str(), bytes.data(), static_cast<int>(bytes.size()), why,
                      static_cast<int>(sizeof why)) != 0)
        return true;
    error = why;
    return false;
}

}  // namespace sys
