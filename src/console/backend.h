// What a console backend supplies to the console operations. Exactly one backend is linked into
// each program: terminal.cpp, windows_console.cpp, browser.cpp (the web page),
// headless_console.cpp (a program that shows nothing) or, in the tests,
// tests/console/test_console.cpp.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/input_events.h"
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
// The mouse report whose pair readKey gave last (console::readMouse), once.
MouseEvent readMouse();
// Drops every key code already waiting: the rest of a key that came as two codes and keys typed
// ahead. What comes next is a key pressed after this call.
void dropWaitingKeys();
// Words for a screen reader (console::announce); only the page's backend has one to give them to.
void announce(std::string_view text);
// Gives the console back to the shell's settings while another program runs in it, and takes it
// again afterwards.
void suspend();
void resume();
// Puts the console back as the game found it, just before the process ends with exitCode. The
// test console ends no process: it throws testconsole::Exit{exitCode} from here.
void close(int exitCode);

}  // namespace console::backend
