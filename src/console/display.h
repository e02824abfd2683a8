// How a cell's character is shown on a real console: printable characters as they are, anything
// that could drive the terminal or break the grid as a visible stand-in of one column.
#pragma once

#include <cstdint>

namespace console {

// The character to show for a cell: control characters (C0, DEL, C1) become their visible
// stand-ins, characters that do not take exactly one column become U+FFFD.
char32_t displayChar(char32_t ch);

// Encodes one character as UTF-8 into out (at least 4 bytes); returns the byte count.
int encodeUtf8(char32_t ch, char* out);

}  // namespace console
