#include "screen_text.h"

#include <algorithm>
#include <string>

#include "console/console.h"

namespace edit {

void rowText(int column, int row, std::uint16_t attribute, std::string_view s, int width) {
    if (row < 0 || row >= console::kRows || column < 0 || column >= console::kColumns) return;
    const int room = console::kColumns - column - (row == console::kRows - 1 ? 1 : 0);
    width = std::min(width, room);
    if (width <= 0) return;
    // Each byte is at most one cell; a line end would start a new row, so it shows as the
    // stand-in the screen gives every other control character.
    std::string cut;
    for (char c : s.substr(0, static_cast<std::size_t>(width))) {
        if (c == '\n')
            cut += "\u240A";
        else
            cut += c;
    }
    console::setCursorPosition({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
    console::setTextAttribute(attribute);
    console::write(cut);
}

}  // namespace edit
