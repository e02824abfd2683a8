// Input the level editor wants beyond the game's keys: mouse reports, and Ctrl-S as a key rather
// than the terminal's flow control.
//
// A mouse report comes as five key codes: keys::kPrefixKeypad, keys::kMouse, the column, the row and
// what happened (kMousePress, kMouseDrag, kMouseRelease). The game never turns this on.
#pragma once

#include "console/keys.h"

namespace console {

inline constexpr int kMousePress = 1;
inline constexpr int kMouseDrag = 2;
inline constexpr int kMouseRelease = 3;

// Call after console::open.
void enableEditorInput();

}  // namespace console
