// The file name rules both platforms share, and the private folder's bookkeeping of its names.
#include "system/files.h"

#include <algorithm>
#include <cstdio>

namespace sys {

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

// On Windows either slash separates folders, so whichever stands last counts. The answer is npos
// for a bare name, which every caller checks before using the position.
std::size_t lastSeparator(const std::string& path) {
#ifdef _WIN32
    return path.find_last_of("\\/");
#else
    return path.rfind('/');
#endif
}

}  // namespace

std::uint64_t digest(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    // Read as unsigned char, so a byte of 0x80 or more is not sign-extended into the upper bits of
    // the hash. Empty input returns the starting constant.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = lastSeparator(path);
    if (slash == std::string::npos) return ".";
    // A separator at position 0 is kept, or the root would become an empty string: "/a" gives "/",
    // while "a/b" gives "a".
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = lastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withSuffix(const std::string& path, std::string_view suffix) {
    return shortened(path, suffix.size()) + std::string(suffix);
}

std::string fittedPrefix(const std::string& path, std::string_view tag) {
    return shortened(path, tag.size() + kNameRoom) + std::string(tag);
}

std::string savingPrefix(const std::string& path) {
    return fittedPrefix(path, ".saving-");
}

// Only the name is cut, never the folder. With room 48 a name of 240 bytes keeps 255 - 48 - 17 =
// 190, and the mark makes it 207, so 48 more bytes end exactly at 255.
std::string shortened(const std::string& path, std::size_t room) {
    const std::size_t slash = lastSeparator(path);
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = path.substr(nameStart);
    if (name.size() + room > kMaxNameBytes) {
        char mark[20];
        std::snprintf(mark, sizeof mark, "~%016llx", static_cast<unsigned long long>(digest(name)));
        const std::size_t markLength = 17;
        // The sizes are unsigned: the test comes before the subtraction so that a large room gives
        // 0 instead of wrapping round.
        std::size_t keep =
            kMaxNameBytes > room + markLength ? kMaxNameBytes - room - markLength : 0;
        // Never cut inside a UTF-8 sequence: the name may be shown.
        while (keep > 0 && keep < name.size() &&
               (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name = name.substr(0, keep) + mark;
    }
    return path.substr(0, nameStart) + name;
}

// What is written into the folder, or expected there from a program run in it, goes with it.
bool PrivateFolder::keepName(const std::string& name) {
    // A name may have 31 bytes at most, as its slot holds 32 with the closing zero. A separator is
    // refused, so that removal stays inside the folder.
    if (!made_ || fileCount_ >= kMaxFiles || name.empty() ||
        name.find_first_of("\\/") != std::string::npos || name.size() + 1 > sizeof files_[0])
        return false;
    std::copy(name.begin(), name.end(), files_[fileCount_]);
    files_[fileCount_][name.size()] = '\0';
    // Raised last: a signal handler that walks the names up to fileCount_ then finds only finished
    // ones.
    fileCount_ = fileCount_ + 1;
    return true;
}

void PrivateFolder::fullPath(int index, char (&out)[kPathBytes + kNameBytes + 1]) const noexcept {
    std::size_t at = 0;
    for (const char* c = folder_; *c != '\0'; ++c) out[at++] = *c;
    out[at++] = kSeparator;
    for (const char* c = files_[index]; *c != '\0'; ++c) out[at++] = *c;
    out[at] = '\0';
}

bool PrivateFolder::expect(const std::string& name) { return keepName(name); }

}  // namespace sys
