/*
 * Keeps a record of one file as last read or written, so that a save can tell whether someone else
 * has changed it since. The constructor takes the stamp from disk and the digest from its caller;
 * hurdle() compares them with the disk again, and write() renews both after a successful save.
 * write() asks nothing itself, so hurdle() has to be called first, with a bit added to the mask
 * for each question the author has accepted.
 */
#include "saved_file.h"

#include "level_io.h"
#include "recovery.h"

namespace edit {

SavedFile::SavedFile(std::string path, const std::uint64_t* opened)
    : path_(std::move(path)), stamp_(sys::fileStamp(path_)) {
    known_ = opened != nullptr;
    if (known_) digest_ = *opened;
}

bool SavedFile::changedOnDisk() const {
    const sys::FileStamp now = sys::fileStamp(path_);
    if (now != stamp_) return true;
    // Without a digest there are no bytes to compare with, so an equal stamp has to count as
    // unchanged.
    if (!now.exists || !known_) return false;
    // Same size and time: a copy that kept the time (cp -p, rsync -t, tar x) shows only in its
    // bytes.
    std::string bytes;
    if (readFile(path_, bytes) != Read::Ok) return true;
    return sys::digest(bytes) != digest_;
}

SavedFile::Hurdle SavedFile::hurdle(unsigned accepted, std::string& text) const {
    const sys::FileFacts facts = sys::fileFacts(path_);
    if (facts.dangling) {
        text = "not saved: " + path_ + " is a link to " + facts.target +
               ", which is not there; make that file, or remove the link";
        return Hurdle::Refused;
    }
    if (!facts.folderWritable) {
        text = "not saved: the folder " + facts.folder +
               " refuses new files (a save writes a new file there and renames it over the "
               "level); save elsewhere: copy the level into a folder you can write and edit "
               "it there";
        return Hurdle::Refused;
    }
    // The mask skips questions already answered: Changed is bit 2 and ReadOnly bit 4, so accepted
    // = 6 goes straight on to the hard links. The two refusals above ignore the mask.
    if ((accepted & bit(Hurdle::Changed)) == 0 && changedOnDisk()) {
        text = sys::nameOf(path_) + " changed on disk since it was read. Overwrite it? y / n";
        return Hurdle::Changed;
    }
    if ((accepted & bit(Hurdle::ReadOnly)) == 0 && facts.exists && !facts.writable) {
        text = sys::nameOf(path_) + " is read-only; write anyway? y / n";
        return Hurdle::ReadOnly;
    }
    if ((accepted & bit(Hurdle::HardLinks)) == 0 && facts.links > 1) {
        text = sys::nameOf(path_) + " has " + std::to_string(facts.links) +
               " names (hard links); a save makes this name a file of its own. Write anyway? "
               "y / n";
        return Hurdle::HardLinks;
    }
    text.clear();
    return Hurdle::None;
}

bool SavedFile::write(std::string_view bytes, std::string& error) {
    if (!sys::saveAtomically(path_, bytes, error)) return false;
    // Taken after the rename, or the next hurdle() would report this save as someone else's
    // change.
    stamp_ = sys::fileStamp(path_);
    digest_ = sys::digest(bytes);
    known_ = true;
    // The recovery files are older than what is now saved.
    superseded_.push_back(recoveryPath(path_));
    superseded_.push_back(fallbackRecoveryPath(path_));
    for (const std::string& old : superseded_)
        if (!old.empty() && sys::fileStamp(old).exists) sys::removeFile(old);
    superseded_.clear();
    return true;
}

void SavedFile::supersede(std::string recoveryPath) {
    superseded_.push_back(std::move(recoveryPath));
}

}  // namespace edit
