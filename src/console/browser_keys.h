// What the terminal in the page sends for a key (xterm's sequences, as UTF-8) in the console's
// key codes, and the editor's mouse reports as the pair that announces one with its event
// (input_events.h). Plain code: the browser backend feeds it and a native test checks it.
#pragma once

#include <string_view>
#include <vector>

#include "console/input_events.h"

namespace console::browser {

// One code for the program, and with the second code of a mouse report's pair, the report.
struct Input {
    Input(int code) : code(code) {}  // NOLINT: a key is just its code
    Input(int code, MouseEvent mouse) : code(code), mouse(mouse) {}
    int code;
    MouseEvent mouse{};
    bool operator==(const Input&) const = default;
};

// Appends the codes of every key in data, which holds whole sequences as the page's terminal
// sends them for one key press or one paste. Sequences that are no key for the game (focus
// reports, unknown escapes, characters beyond Latin-1) give nothing.
void translateInput(std::string_view data, std::vector<Input>& codes);

}  // namespace console::browser
