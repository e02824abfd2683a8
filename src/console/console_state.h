// The console's state as backends and the test console see it.
#pragma once

#include "console/screen.h"

namespace console {

const Screen& currentScreen();
// Back to a fresh console: blank screen, input not failed, no exit note, the keyboard as the
// source of keys. For the test console, and for a replay run without a terminal.
void resetConsole();

}  // namespace console
