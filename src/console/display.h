// How a cell's character is shown on a real console: printable characters as they are, anything
// that could drive the terminal or break the grid as a visible stand-in of one column.
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// The character to show for a cell: control characters (C0, DEL, C1) become their visible
// stand-ins, characters that do not take exactly one column become U+FFFD.
char32_t displayChar(char32_t ch);

// Characters that show nothing yet change how the text around them shows: the direction
// controls (which can make a file name read backwards), zero-width ones, line and paragraph
// separators. The screen shows each as U+FFFD (displayChar); text for standard error as '?'.
bool isInvisibleControl(char32_t ch);

// Encodes one character as UTF-8 into out (at least 4 bytes); returns the byte count.
int encodeUtf8(char32_t ch, char* out);

// The length of the valid UTF-8 sequence at the start of bytes, its character in out; 0 when it
// is not one (ASCII included). Overlong forms, surrogates and values beyond U+10FFFF are not
// valid.
int decodeUtf8(std::string_view bytes, char32_t& out);

}  // namespace console
