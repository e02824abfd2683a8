// Files that another user may have planted where the editor looks (a shared folder, a folder of
// someone else's): they are trusted only when they are this user's own. Nothing here follows a
// symbolic link, and a file is read only after the file opened is seen to be a regular file of
// this user's.
//
// Windows has no owner and mode bits in this sense: a file is taken when it is a plain file
// (no link or other reparse point), a folder when it is a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sys {

// What the name itself is (a link is not followed): whether it is a regular file of this user's.
struct OwnFileLook {
    bool exists = false;
    bool regular = false;  // a regular file, not a link, pipe, device or folder
    bool own = false;      // owned by the user running the program
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970
};
OwnFileLook lookAtOwnFile(const std::string& path);

enum class OwnRead { Ok, Missing, NotRegular, NotOwn, TooLarge, Failed };
// Opens path without following a link and without waiting on a pipe, checks on the open file
// that it is a regular file of this user's of at most limit bytes, and only then reads it.
OwnRead readOwnFile(const std::string& path, std::size_t limit, std::string& bytes);

enum class FolderCheck { Ok, NotAFolder, NotOwn, OthersWrite, Failed };
// Makes path (and the folders on the way) for this user alone (0700) when it is missing, then
// checks it: a folder (not a link to one) of this user's that no one else may write in.
FolderCheck makeOwnFolder(const std::string& path);
// The same with the plainest calls and no allocation: safe inside a signal handler.
bool makeOwnFolderRaw(const char* path) noexcept;

}  // namespace sys
