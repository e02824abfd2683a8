// The recovery files: on a hang-up, SIGTERM or any signal that ends the editor, the unsaved level
// is written beside the level file, and the unsaved level list beside the list; the next
// labyrinth-edit on that file or folder offers it back.
#pragma once

#include "editor.h"
#include "level_list_view.h"

namespace edit {

// Makes this editor the one whose level the fatal hook writes; nullptr disarms. The editor must
// outlive the arming.
void armRecovery(const Editor* editor);

// Writes the editor's level, when it has unsaved changes, to its recovery file: first to a file
// beside it, then renamed over it, so a recovery file is always whole. Uses only the console's
// signal-safe file calls and no allocation, so the fatal hook can call it.
bool writeRecovery(const Editor& editor, const char* temporaryPath);

// The same for the level list view, armed beside a level's editor: a level opened from the list
// and the list itself are each written when they have unsaved changes.
void armListRecovery(const LevelListView* list);
bool writeListRecovery(const LevelListView& list, const char* temporaryPath);

}  // namespace edit
