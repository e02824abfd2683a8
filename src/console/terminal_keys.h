// Keys from ncurses in the console's key codes: one code for a key with a character, two for a
// key without (0 or 224 first, then the key's code, as the Windows console gives them).
#pragma once

namespace console::terminal {

struct KeyCodes {
    int count = 0;  // 0: not a key for the game
    int codes[2] = {0, 0};
};

// Looks up the terminal's codes for keys ncurses has no constant for (Ctrl or Alt with a
// cursor key). Call once after the terminal is set up.
void learnExtendedKeys();

// isKeyCode: get_wch returned KEY_CODE_YES, so value is a KEY_* constant; otherwise a character.
KeyCodes translateKey(bool isKeyCode, unsigned value);

}  // namespace console::terminal
