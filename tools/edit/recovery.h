// The recovery files: on a hang-up, SIGTERM or any signal that ends the editor, the unsaved level
// is written beside the level file, and the unsaved level list beside the list; the next
// labyrinth-edit on that file or folder offers them back.
//
// Each editor writes a file of its own, FILE.recovery-PID, so two editors on one level keep
// both their work. The signal handler writes only a finished image of the file: the main loop
// makes a new one after each change (refreshRecovery) and swaps it in, so the handler never reads
// a level that is being changed. The image keeps the map in blocks and copies only the blocks a
// change touched, so a tile change costs the same on any size of level. Where the level's folder
// refuses new files, the file goes to a fallback folder of this user's alone instead, and the
// editor says on standard error where it went, or that it could not be written.
//
// A recovery file is offered back only when it is a regular file of the user running the
// editor (a link or a file another user planted beside a level in a shared folder is not), at
// most kMaxOffers a file, each read only when its turn to be offered comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "model.h"
#include "system/files.h"

namespace edit {

// What the recovery files ask of the editor on a level: its file and the model whose unsaved
// work goes beside it, with the file's line ends.
class RecoverableLevel {
public:
    virtual const std::string& path() const = 0;
    virtual const Model& model() const = 0;
    virtual bool crlf() const = 0;

protected:
    ~RecoverableLevel() = default;
};

// What they ask of the level list: its file, whether it has unsaved changes, and the list as it
// would be written.
class RecoverableList {
public:
    virtual std::string listPath() const = 0;
    virtual bool modified() const = 0;
    virtual std::string listText() const = 0;

protected:
    ~RecoverableList() = default;
};

// This process's recovery file of file, beside it.
std::string recoveryPath(const std::string& file);
// The folder for recovery files whose level's folder refuses them: $XDG_STATE_HOME/labyrinth-edit
// or ~/.local/state/labyrinth-edit (empty when neither can be told).
std::string fallbackFolder();
// Why the fallback folder is not used (it belongs to another user, others may write in it, it
// is not a folder), or empty when it is this user's alone or not there yet.
std::string fallbackRefusal();
// This process's recovery file of file in the fallback folder (empty when there is none, or it
// is refused).
std::string fallbackRecoveryPath(const std::string& file);

// For a message on a refused save: where file's unsaved level goes if the editor is ended, or why
// the fallback folder is not used ("; ..."), or empty.
std::string fallbackNote(const std::string& file);

// The most recovery files offered for one file; the older ones beyond are named on standard
// error and left where they are.
inline constexpr std::size_t kMaxOffers = 8;

// A recovery file as found, before it is read.
struct Recovery {
    std::string path;
    std::int64_t modified = 0;  // nanoseconds since 1970
    std::int64_t size = 0;
};
struct Recoveries {
    std::vector<Recovery> offers;  // oldest first
    // One line each for standard error: the files not offered, and why.
    std::vector<std::string> notOffered;
};
// The recovery files other editors left of file, beside it and in the fallback folder: the
// newest kMaxOffers of this user's regular files. Nothing is read.
Recoveries findRecoveries(const std::string& file);
// Writes the lines of notOffered to standard error, before the console is up.
void sayNotOffered(const Recoveries& found);
// Keeps them instead while the console is up, where a line on standard error would land on the
// screen; notOfferedNote is what was kept, as one line for the console's exit note.
void keepNotOffered(const Recoveries& found);
std::string notOfferedNote();

// The line that shows an offer: the file's name (shortened in the middle), time and size, at
// most columns characters.
std::string offerLine(const Recovery& offer, std::size_t columns);

// The recovery files offered one at a time: only the one on offer is read, when its turn comes.
// One that holds exactly current (the file as it is on disk) is removed instead, for that work
// was saved; one that no longer opens as a regular file of this user's is passed over.
class RecoveryOffers {
public:
    RecoveryOffers() = default;
    RecoveryOffers(std::vector<Recovery> found, std::string current);
    // Whether one is on offer, reading it first.
    bool ready();
    const Recovery& front() const { return queue_.front(); }
    const std::string& text() const { return text_; }
    // The one on offer was answered: the next one's turn. Returns the answered one's bytes.
    std::string next();
    // How many are still to come after the one on offer (some may yet be passed over).
    std::size_t more() const { return queue_.empty() ? 0 : queue_.size() - 1; }

private:
    std::deque<Recovery> queue_;
    std::string current_;
    std::string text_;
    bool read_ = false;  // text_ holds the front's bytes
};

// Removes the temporary save files of file that editors no longer running left behind (a kill
// during a save); returns how many.
int removeStaleSaves(const std::string& file);

// Makes this level, or list, the one whose unsaved work the fatal hook writes; nullptr disarms.
// It must outlive the arming. Arming makes its first image.
void armRecovery(const RecoverableLevel* level);
void armListRecovery(const RecoverableList* list);
// The play-test folder the hook removes (after ending the game), or nullptr.
void armPlayFolder(sys::PrivateFolder* folder);
// Makes the armed level's and list's images anew where they changed: after every key.
void refreshRecovery();
// Where the armed level's unsaved work would go now, for messages: beside the level, or in the
// fallback folder when the level's folder refuses new files.
std::string recoveryPlace();

}  // namespace edit
