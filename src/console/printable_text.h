// Text from outside the game (a folder's name, say) made fit for the terminal it is printed on.
#pragma once

#include <string>
#include <string_view>

namespace console {

// The text with every control character (C0, DEL, C1 as a raw byte or in UTF-8), every invisible
// control the screen shows as a stand-in (direction marks and overrides, zero-width characters:
// display.h) and every byte that is not part of a whole UTF-8 sequence shown as '?': such bytes
// could drive the terminal or make a name read as another.
// Everything else, other languages' letters included, stays as it is.
std::string printableText(std::string_view text);

}  // namespace console
