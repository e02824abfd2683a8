// The recovery files: on a hang-up, SIGTERM or any signal that ends the editor, the unsaved level
// is written beside the level file, and the unsaved level list beside the list; the next
// labyrinth-edit on that file or folder offers them back.
//
// Each editor writes a file of its own, FILE.recovery-PID, so two editors on one level keep
// both their work. The signal handler writes only a finished image of the file: the main loop
// makes a new one after each change (refreshRecovery) and swaps it in, so the handler never reads
// a level that is being changed. Where the level's folder refuses new files, the file goes to a
// fallback folder instead, and the editor says on standard error where it went, or that it
// could not be written.
#pragma once

#include <string>
#include <vector>

#include "system/files.h"

namespace edit {

class Editor;
class LevelListView;

// This process's recovery file of file, beside it.
std::string recoveryPath(const std::string& file);
// The folder for recovery files whose level's folder refuses them: $XDG_STATE_HOME/labyrinth-edit
// or ~/.local/state/labyrinth-edit (empty when neither can be told).
std::string fallbackFolder();
// This process's recovery file of file in the fallback folder (empty when there is none).
std::string fallbackRecoveryPath(const std::string& file);

struct Recovery {
    std::string path;
    std::string text;
};
// The recovery files other editors left of file, beside it and in the fallback folder, oldest
// first. One that holds exactly current (the file as it is on disk) is removed instead: that
// work was saved.
std::vector<Recovery> findRecoveries(const std::string& file, const std::string& current);
// Removes the temporary save files of file that editors no longer running left behind (a kill
// during a save); returns how many.
int removeStaleSaves(const std::string& file);

// Makes this editor, or list, the one whose unsaved work the fatal hook writes; nullptr disarms.
// It must outlive the arming. Arming makes its first image.
void armRecovery(const Editor* editor);
void armListRecovery(const LevelListView* list);
// The play-test folder the hook removes (after ending the game), or nullptr.
void armPlayFolder(sys::PrivateFolder* folder);
// Makes the armed editor's and list's images anew where they changed: after every key.
void refreshRecovery();
// Where the armed editor's unsaved level would go now, for messages: beside the level, or in the
// fallback folder when the level's folder refuses new files.
std::string recoveryPlace();

}  // namespace edit
