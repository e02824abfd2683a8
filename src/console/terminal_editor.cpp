// The editor's input on the terminal: ncurses' mouse reports, and flow control off so that
// Ctrl-S reaches the editor as the key 19.
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include "console/keys.h"
#include "console/console.h"
#include "console/editor_input.h"
#include "console/terminal_mouse.h"

namespace console {

void enableEditorInput() {
    if (mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | REPORT_MOUSE_POSITION, nullptr) != 0)
        backend::restoreMouseOnSignal();
    mouseinterval(0);
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
        def_prog_mode();  // ncurses keeps this from now on, after a suspend too
    }
}

namespace terminal {

MouseCodes readMouse() {
    MEVENT event{};
    if (getmouse(&event) != OK) return {};
    int what;
    if (event.bstate & BUTTON1_PRESSED)
        what = kMousePress;
    else if (event.bstate & BUTTON1_RELEASED)
        what = kMouseRelease;
    else if (event.bstate & REPORT_MOUSE_POSITION)
        what = kMouseDrag;
    else
        return {};
    if (event.x < 0 || event.y < 0 || event.x >= kColumns || event.y >= kRows) return {};
    return {5, {keys::kPrefixKeypad, keys::kMouse, event.x, event.y, what}};
}

}  // namespace terminal

}  // namespace console
