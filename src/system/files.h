// File operations the level editor needs beyond reading: saving so that a crash or a kill during
// the save leaves the old file or the new one, never a torn one; telling whether a file changed
// on disk; a private folder for files another program reads; and writing a file from a signal
// handler, where only the plainest calls are safe.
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

// What a save must know of the file it replaces and of its folder.
struct FileFacts {
    bool exists = false;         // something is there (a dangling link included)
    bool link = false;           // a symbolic link
    bool dangling = false;       // a symbolic link to nothing
    std::string target;          // where a link leads (as written in it)
    std::int64_t links = 1;      // the file's names (hard links)
    bool writable = true;        // the file lets this user write it
    bool folderWritable = true;  // its folder lets this user make files
    std::string folder;          // the folder a save writes in (a link's target's)
};
FileFacts fileFacts(const std::string& path);

// The longest file name the file systems take, in bytes.
inline constexpr std::size_t kMaxNameBytes = 255;
// path with suffix added to its file name, the name shortened first (and marked with a digest
// of the whole name, so two shortened names stay apart) when the two would not fit in a name.
std::string withSuffix(const std::string& path, std::string_view suffix);
// path shortened (as withSuffix does) so that room more bytes fit in its file name.
std::string shortened(const std::string& path, std::size_t room);
// Room for a process id and a few characters after a tag.
inline constexpr std::size_t kNameRoom = 40;
// path's name shortened for tag and kNameRoom more bytes, then tag: the start of the names of a
// kind of file beside path (".saving-", ".recovery-"), whatever the process that makes one.
std::string fittedPrefix(const std::string& path, std::string_view tag);
// The folder part of path ("." for a bare name).
std::string folderOf(const std::string& path);
// The file name part of path.
std::string nameOf(const std::string& path);

// A 64-bit digest of bytes (FNV-1a): tells a changed file from the one read, at any size.
std::uint64_t digest(std::string_view bytes);

// This process's id, and whether a process of that id is running now.
std::int64_t processId();
bool processAlive(std::int64_t id);

// Writes bytes to a new temporary file in the folder of path (named path.saving-PID-XXXXXX,
// shortened to fit), flushes it to the disk and renames it over path. The new file gets the old
// one's permission bits (never set-id or sticky bits), or the usual ones for a new file. A
// symbolic link stays and its target is replaced. On failure path is left as it was, the
// temporary file is removed, and error says what failed.
bool saveAtomically(const std::string& path, std::string_view bytes, std::string& error);
// The prefix every temporary save file of path starts with; after it come "PID-" and six
// characters.
std::string savingPrefix(const std::string& path);

// Removes a file; false when it was not there or could not be removed.
bool removeFile(const std::string& path);

// A file written with the system's own calls, no allocation: safe inside a signal handler.
class RawFile {
public:
    RawFile() = default;
    ~RawFile();
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Creates the file new, readable and writable by the owner only unless mode (POSIX
    // permission bits, less the umask) says more. Fails when anything is at path (a file, a
    // link, a folder, a pipe): nothing there is followed, truncated or waited on.
    bool create(const char* path, unsigned mode = 0600);
    bool write(const char* bytes, std::size_t length);
    // Writes at a byte offset from the file's start, leaving the position write uses alone.
    bool writeAt(std::uint64_t offset, const char* bytes, std::size_t length);
    // Flushes to the disk and closes; false when anything failed since create.
    bool finish();

private:
    std::intptr_t handle_ = -1;
    bool ok_ = false;
};

// Renames from over to, replacing it: one step, safe in a signal handler.
bool renameOver(const char* from, const char* to);
// Writes bytes to standard error with the plainest call: safe in a signal handler.
void writeStandardError(const char* bytes, std::size_t length) noexcept;
// Makes a folder of this user's alone (0700); false when it could not (or is there). Safe in a
// signal handler.
bool makeFolderRaw(const char* path);
// Removes a file: safe in a signal handler.
bool removeRaw(const char* path);

// A folder of this user's alone (mode 0700) in the system's temporary folder, its files made new
// (never through a link), removed with everything written into it when the object goes, or from
// a signal handler by removeFromSignal.
class PrivateFolder {
public:
    PrivateFolder() = default;
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Makes the folder, its name starting with prefix; false with error saying why.
    bool make(const std::string& prefix, std::string& error);
    // Writes a new file of that name into the folder, every write, the flush and the close
    // checked; false with error saying why.
    bool write(const std::string& name, std::string_view bytes, std::string& error);
    // Names a file that a program run in the folder may write there, so that it goes with the
    // folder too; false when the folder cannot keep another name.
    bool expect(const std::string& name);
    const std::string& path() const { return path_; }
    // Removes the files and the folder with the plainest calls. Signal-safe.
    void removeFromSignal() noexcept;

private:
    // The names of the files in it, without the folder: a play-test of a whole level list
    // writes a file a level.
    static constexpr int kMaxFiles = 64;
    static constexpr std::size_t kNameBytes = 32;
    static constexpr std::size_t kPathBytes = 4096;
    bool keepName(const std::string& name);
    // The folder's path and a name of it, joined into out without allocating. Signal-safe.
    void fullPath(int index, char (&out)[kPathBytes + kNameBytes + 1]) const noexcept;
    std::string path_;
    char folder_[kPathBytes] = {};
    char files_[kMaxFiles][kNameBytes] = {};
    volatile int fileCount_ = 0;
    volatile bool made_ = false;
};

}  // namespace sys
