// The editor's tests type as the program's loop does: each key handled, then a frame drawn.
#pragma once

#include <initializer_list>

#include "console/console.h"
#include "console/test_console.h"
#include "editor.h"

inline void press(edit::Editor& e, std::initializer_list<int> codes) {
    testconsole::keys(codes);
    while (testconsole::pending() > 0) {
        e.handleKey(console::readKey());
        e.draw();
    }
}
