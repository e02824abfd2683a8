// The terminal's mouse reports in the console's key codes (editor_input.h).
#pragma once

namespace console::backend {
// The mouse is on: the signal handler's restore turns it off too.
void restoreMouseOnSignal();
}  // namespace console::backend

namespace console::terminal {

struct MouseCodes {
    int count = 0;  // 0: nothing for the editor
    int codes[5] = {};
};

// Reads the report ncurses holds after a KEY_MOUSE.
MouseCodes readMouse();

}  // namespace console::terminal
