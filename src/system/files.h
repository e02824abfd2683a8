// File operations the level editor needs beyond reading: saving so that a crash or a kill during
// the save leaves the old file or the new one, never a torn one; telling whether a file changed
// on disk; and writing a file from a signal handler, where only the plainest calls are safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sys {

// What identifies a file's content on disk without reading it.
struct FileStamp {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds, the system's own epoch
    bool operator==(const FileStamp&) const = default;
};

FileStamp fileStamp(const std::string& path);

// Writes bytes to a new temporary file in the folder of path, flushes it to the disk and renames
// it over path. On failure path is left as it was, the temporary file is removed, and error says
// what failed.
bool saveAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Removes a file; false when it was not there or could not be removed.
bool removeFile(const std::string& path);

// A file written with the system's own calls, no allocation: safe inside a signal handler.
class RawFile {
public:
    RawFile() = default;
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Creates (or empties) the file, readable and writable by the owner only.
    bool create(const char* path);
    bool write(const char* bytes, std::size_t length);
    // Flushes to the disk and closes; false when anything failed since create.
    bool finish();

private:
    std::intptr_t handle_ = -1;
    bool ok_ = false;
};

// Renames from over to, replacing it: one step, safe in a signal handler.
bool renameOver(const char* from, const char* to);

}  // namespace sys
