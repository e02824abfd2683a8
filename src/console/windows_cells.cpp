#include "console/windows_cells.h"

#include "console/display.h"

namespace console::windows {

ConsoleCell consoleCell(const Cell& cell) {
    char32_t ch = displayChar(cell.ch);
    if (ch > 0xFFFF) ch = 0xFFFD;
    std::uint16_t attribute = cell.attribute & kColourBits;
    // A blank shows only its background, so its foreground is free. Wine's console leaves the
    // background as it was when a cell of grey on black (attribute 7, the floor) follows a cell
    // of grey foreground (a wall): the floor next to a wall showed as wall. Black on black is the
    // same picture, and wine shows it right.
    if (ch == U' ' && attribute == kGreyOnBlack) attribute = kBlackOnBlack;
    return {static_cast<char16_t>(ch), attribute};
}

}  // namespace console::windows
