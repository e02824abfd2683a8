// Console input beyond the game's keys, for the programs that turn it on (the level editor): the
// mouse, and Ctrl-S as a key rather than the terminal's flow control. The game never turns it on.
//
// A mouse report arrives in the key stream as the pair keys::kPrefixKeypad, keys::kMouse; the
// report itself is then one call away, readMouse.
#pragma once

#include "console/keys.h"

namespace console {

enum class MouseAction {
    None,     // no report came with the pair (it was typed, or dropped)
    Press,    // the left button went down
    Drag,     // the pointer moved with the left button down
    Release,  // the left button came up
};

struct MouseEvent {
    int column = 0;  // on the console, from 0
    int row = 0;
    MouseAction action = MouseAction::None;

    bool operator==(const MouseEvent&) const = default;
};

// Turns the mouse reports on and Ctrl-S into keys::kCtrlS. Call after console::open.
void enableEditorInput();

// The report that came with the pair just read; MouseAction::None when none did. Each report is
// given once.
MouseEvent readMouse();

}  // namespace console
