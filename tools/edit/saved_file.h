// A file the editor writes back (a level, the level list): what it was when last read or
// written, what stands in the way of saving over it, and the save itself.
//
// A save writes a new file beside the old one and renames it over it (sys::saveAtomically), so
// it never leaves a torn file. Before it, the file on disk is compared with the one read: its
// size and time, and the digest of its bytes, so a same-size copy that kept the time is caught.
// A read-only file, or one of several names (hard links), is written only when the author says
// so; a dangling link or a folder that refuses new files is refused with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "system/files.h"

namespace edit {

class SavedFile {
public:
    enum class Hurdle { None, Changed, ReadOnly, HardLinks, Refused };
    static unsigned bit(Hurdle h) { return 1u << static_cast<unsigned>(h); }

    // opened: the digest of the bytes read from path, or nothing for a file that was not there.
    SavedFile(std::string path, const std::uint64_t* opened);

    const std::string& path() const { return path_; }
    // The first hurdle the author has not accepted (a mask of bits); text says what it is, as
    // a question for the ones the author may accept, as a refusal otherwise.
    Hurdle hurdle(unsigned accepted, std::string& text) const;
    // Saves bytes over the file; on success it is the file as read from now on, and every
    // recovery file it supersedes is removed. error says why it failed.
    bool write(std::string_view bytes, std::string& error);
    // A recovery file the next save makes old (one offered on opening).
    void supersede(std::string recoveryPath);

private:
    bool changedOnDisk() const;

    std::string path_;
    sys::FileStamp stamp_;
    bool known_ = false;  // digest_ holds the bytes as read or written
    std::uint64_t digest_ = 0;
    std::vector<std::string> superseded_;
};

}  // namespace edit
