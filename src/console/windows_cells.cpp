#include "console/windows_cells.h"

#include "console/display.h"

namespace console::windows {

ConsoleCell consoleCell(const Cell& cell) {
    char32_t ch = displayChar(cell.ch);
    if (ch > 0xFFFF) ch = 0xFFFD;
    return {static_cast<char16_t>(ch), static_cast<std::uint16_t>(cell.attribute & kColourBits)};
}

}  // namespace console::windows
