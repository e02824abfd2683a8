// The recovery file: on a hang-up, SIGTERM or any signal that ends the editor, the unsaved level
// is written beside the level file, and the next labyrinth-edit on that file offers it back.
#pragma once

#include "editor.h"

namespace edit {

// Makes this editor the one whose level the fatal hook writes; nullptr disarms. The editor must
// outlive the arming.
void armRecovery(const Editor* editor);

// Writes the editor's level, when it has unsaved changes, to its recovery file: first to a file
// beside it, then renamed over it, so a recovery file is always whole. Uses only the console's
// signal-safe file calls and no allocation, so the fatal hook can call it.
bool writeRecovery(const Editor& editor, const char* temporaryPath);

}  // namespace edit
