// Console input on the terminal: ncurses' mouse reports, and flow control off so that Ctrl-S
// reaches the program as keys::kCtrlS.
#include "console/terminal_mouse.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include "console/console.h"
#include "console/input_events.h"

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

MouseEvent readMouseReport() {
    MEVENT event{};
    if (getmouse(&event) != OK) return {};
    MouseAction action;
    if (event.bstate & BUTTON1_PRESSED)
        action = MouseAction::Press;
    else if (event.bstate & BUTTON1_RELEASED)
        action = MouseAction::Release;
    else if (event.bstate & REPORT_MOUSE_POSITION)
        action = MouseAction::Drag;
    else
        return {};
    if (event.x < 0 || event.y < 0 || event.x >= kColumns || event.y >= kRows) return {};
    return {event.x, event.y, action};
}

}  // namespace terminal

}  // namespace console
