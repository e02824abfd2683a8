// What a console backend supplies to the console operations. Exactly one backend is linked into
// each program: terminal.cpp, windows_console.cpp or test_console.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "console/screen.h"

namespace console::backend {

void open();
// Shows the screen model; the cursor is shown at the model's cursor only while a line is read.
void present(const Screen& screen, bool cursorVisible);
std::uint32_t tickCount();
void sleep(std::uint32_t milliseconds);
// True when a key code is waiting, after waiting at most that long (0: just look).
bool waitForKey(std::uint32_t milliseconds);
int readKey();
[[noreturn]] void exitProcess(int code, const std::string& note);

}  // namespace console::backend
