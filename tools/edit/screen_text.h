// Text put on the editor's screen so that it never moves the screen: cut to the row, and a line
// end shown as a stand-in instead of starting a row.
#pragma once

#include <cstdint>
#include <string_view>

namespace edit {

// Writes s at (column, row) in the attribute, at most width cells and never past the row's end.
// The console scrolls the whole screen when the last cell of the last row is written, so there
// the text stops one cell short.
void rowText(int column, int row, std::uint16_t attribute, std::string_view s, int width);

}  // namespace edit
