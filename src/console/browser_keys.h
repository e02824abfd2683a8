// What the terminal in the page sends for a key (xterm's sequences, as UTF-8) in the console's
// key codes, and the editor's mouse reports in its five codes (editor_input.h). Plain code: the
// browser backend feeds it and a native test checks it.
#pragma once

#include <string_view>
#include <vector>

namespace console::browser {

// Appends the codes of every key in data, which holds whole sequences as the page's terminal
// sends them for one key press or one paste. Sequences that are no key for the game (focus
// reports, unknown escapes, characters beyond Latin-1) give nothing.
void translateInput(std::string_view data, std::vector<int>& codes);

}  // namespace console::browser
