// Text that must show whole in a few rows of the editor's screen: a message naming a file, an
// error, a help line. Each byte is one cell, as the editor writes them (screen_text.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace edit {

// Lines of at most width cells, broken at blanks; a word longer than a line (a path) fills the
// line and goes on on the next.
std::vector<std::string> wrapLines(std::string_view text, int width);

// A name in at most cells cells: whole when it fits, else its middle left out for "...".
std::string middleShortened(std::string_view name, std::size_t cells);

// The text in at most rows lines of width cells: wrapped, and where that needs more rows, its
// longest words (file names, as a rule) shortened in the middle, "..." standing for what is left
// out, so that both ends of a name stay in sight.
std::vector<std::string> fitLines(std::string_view text, int width, int rows);

// Draws the text fitted into the rows that end at lastRow, its first line as low as it can go,
// so that a short message keeps to the last row and a long one takes the rows above. Returns the
// first row it used.
int drawMessage(int column, int lastRow, int rows, int width, std::uint16_t attribute,
                std::string_view text);

}  // namespace edit
