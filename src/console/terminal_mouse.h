// The terminal's mouse reports as console input (input_events.h).
#pragma once

#include "console/input_events.h"

namespace console::backend {
// The mouse is on: the signal handler's restore turns it off too.
void restoreMouseOnSignal();
}  // namespace console::backend

namespace console::terminal {

// Reads the report ncurses holds after a KEY_MOUSE; MouseAction::None when it means nothing to
// the editor.
MouseEvent readMouseReport();

}  // namespace console::terminal
