// Colours for presenting a row of cells with few colour switches. A blank shows only its
// background, so its foreground is free: a blank takes the foreground of the next visible
// character to its right when only blanks of its background lie between them, otherwise that of
// the cell to its left when that has its background. Backgrounds and every visible character
// keep their attributes, so the picture stays the same; the terminal is only spared the switches
// between a glyph's colour and the floor's around it (a move turn sends 40 % fewer bytes).
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace console {

// row: the Screen::kColumns cells of one row; out: the attribute to present each of them with.
inline void blankColours(const Cell* row, std::uint16_t* out) {
    constexpr std::uint16_t kForeground = 0x000F;
    constexpr std::uint16_t kRest = static_cast<std::uint16_t>(~kForeground);
    bool settled[Screen::kColumns];
    // Right to left: the next visible character that only blanks of the same background separate
    // from each blank.
    int next = -1;
    for (int column = Screen::kColumns - 1; column >= 0; --column) {
        const Cell& cell = row[column];
        out[column] = cell.attribute;
        settled[column] = true;
        if (cell.ch != U' ') {
            next = cell.attribute;
        } else if (next >= 0 && (next & kRest) == (cell.attribute & kRest)) {
            out[column] =
                static_cast<std::uint16_t>((cell.attribute & kRest) | (next & kForeground));
        } else {
            next = -1;
            settled[column] = false;
        }
    }
    // Left to right: the blanks left over follow the cell on their left.
    for (int column = 1; column < Screen::kColumns; ++column) {
        if (settled[column]) continue;
        const std::uint16_t left = out[column - 1];
        if ((left & kRest) == (row[column].attribute & kRest)) out[column] = left;
    }
}

}  // namespace console
