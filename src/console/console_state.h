// The console's state as backends and the test console see it.
#pragma once

#include "console/screen.h"

namespace console {

const Screen& currentScreen();
// Back to a fresh console: blank screen, input not failed, no exit note. For the test console.
void resetConsole();

}  // namespace console
