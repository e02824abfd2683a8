// Colours for presenting a row of cells with few colour switches. A blank shows only its
// background, so its foreground is free:
//   - it takes the foreground of the next visible character to its right when only blanks of its
//     background lie between them, so the character needs no switch of its own;
//   - otherwise that of the cell to its left when that has its background, so the run needs none;
//   - otherwise none: the terminal may give it its own default foreground. A terminal is told a
//     colour pair's foreground and background together whenever the foreground is a colour, but
//     only the background when it is the default, so runs of blanks on different backgrounds
//     (walls beside floor, the dark screen beside the view) cost half the switch.
// Backgrounds and every visible character keep their attributes, so the picture stays the same.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace console {

// How one cell is presented.
struct Paint {
    std::uint16_t attribute = 0;
    bool anyForeground = false;  // a blank no character decides the foreground of
    bool operator==(const Paint&) const = default;
};

// row: the Screen::kColumns cells of one row; out: how to present each of them.
inline void blankColours(const Cell* row, Paint* out) {
    constexpr std::uint16_t kForeground = 0x000F;
    constexpr std::uint16_t kRest = static_cast<std::uint16_t>(~kForeground);
    bool settled[Screen::kColumns];
    // Right to left: the next visible character that only blanks of the same background separate
    // from each blank.
    int next = -1;
    for (int column = Screen::kColumns - 1; column >= 0; --column) {
        const Cell& cell = row[column];
        out[column] = Paint{cell.attribute, false};
        settled[column] = true;
        if (cell.ch != U' ') {
            next = cell.attribute;
        } else if (next >= 0 && (next & kRest) == (cell.attribute & kRest)) {
            out[column].attribute =
                static_cast<std::uint16_t>((cell.attribute & kRest) | (next & kForeground));
        } else {
            next = -1;
            settled[column] = false;
        }
    }
    // Left to right: the blanks left over follow the cell on their left, or are free.
    for (int column = 0; column < Screen::kColumns; ++column) {
        if (settled[column]) continue;
        const std::uint16_t background = row[column].attribute & kRest;
        if (column > 0 && (out[column - 1].attribute & kRest) == background) {
            out[column] = out[column - 1];
        } else {
            out[column].anyForeground = true;
        }
    }
}

}  // namespace console
