// Colours for presenting a row of cells with few colour switches, and only where the picture
// changed. A blank shows only its background, so its foreground is free:
//   - a cell that looks as the terminal shows it keeps the paint it was given and is not written
//     again, so what a present sends is bounded by what changed on screen, never by the length
//     of the row it is in (a blank's colour never follows a character that moved away);
//   - so are the few unchanged cells between two changed ones, which the terminal is sent anyway
//     (rewriting them is shorter than moving the cursor), so that they match their new
//     neighbours;
//   - a run of blanks that is written takes the foreground of the character written right after
//     it, or right before it, on its background, so that character needs no switch of its own;
//     otherwise the paint of an unchanged neighbour on its background, so the row stays one
//     run; otherwise none: the terminal may give it its own default foreground. A terminal is
//     told a colour pair's foreground and background together whenever the foreground is a
//     colour, but only the background when it is the default, so runs of blanks on different
//     backgrounds (walls beside floor, the dark screen beside the view) cost half the switch;
//   - where the terminal can shift the cells of a row (it erases in the current background and
//     inserts and deletes characters), a row of which many cells change, as when the view
//     scrolls sideways, is painted afresh: paints that follow from the row's own cells only, so
//     the part of it that moved keeps the paints it had and ncurses shifts it instead of
//     rewriting it round the cells that kept paints of the old view.
// Backgrounds and every visible character keep their attributes, so the picture stays the same.
#pragma once

#include <algorithm>
#include <cstdint>

#include "console/screen.h"

namespace console {

// How one cell is presented.
struct Paint {
    std::uint16_t attribute = 0;
    bool anyForeground = false;  // a blank no character decides the foreground of
    bool operator==(const Paint&) const = default;
};

// Unchanged cells between two changed ones that are written again with them.
inline constexpr int kBridgedCells = 6;

// Changed cells from which a row is painted afresh where the terminal shifts rows: a move
// changes at most two squares of three cells in a row, a sideways scroll most of the view's.
inline constexpr int kFreshRowCells = 8;

namespace blank_detail {

constexpr std::uint16_t kForeground = 0x000F;
constexpr std::uint16_t kRest = static_cast<std::uint16_t>(~kForeground);

// A blank looks the same whatever its foreground.
inline bool looksSame(const Cell& a, const Cell& b) {
    if (a.ch == U' ' && b.ch == U' ') return (a.attribute & kRest) == (b.attribute & kRest);
    return a == b;
}

}  // namespace blank_detail

// row: the Screen::kColumns cells of one row; shown and painted: what the terminal shows in that
// row and how each cell was painted, or nullptr when that is not known (every cell is written);
// rowsShift: the terminal can shift a row's cells. out: how to present each cell; write:
// whether it is handed to the terminal.
inline void blankColours(const Cell* row, const Cell* shown, const Paint* painted, bool rowsShift,
                         Paint* out, bool* write) {
    using blank_detail::kForeground;
    using blank_detail::kRest;
    constexpr int kColumns = Screen::kColumns;
    const bool known = shown != nullptr && painted != nullptr;
    for (int column = 0; column < kColumns; ++column)
        write[column] = !known || !blank_detail::looksSame(row[column], shown[column]);
    int changed = 0;
    int last = -1;
    for (int column = 0; column < kColumns; ++column) {
        if (!write[column]) continue;
        ++changed;
        if (last >= 0 && column - last - 1 <= kBridgedCells)
            for (int between = last + 1; between < column; ++between) write[between] = true;
        last = column;
    }
    const bool fresh = known && rowsShift && changed >= kFreshRowCells;
    if (fresh) std::fill(write, write + kColumns, true);
    for (int column = 0; column < kColumns; ++column)
        out[column] = write[column] ? Paint{row[column].attribute, false} : painted[column];
    // Each run of written blanks on one background gets one paint.
    for (int first = 0; first < kColumns;) {
        if (!write[first] || row[first].ch != U' ') {
            ++first;
            continue;
        }
        const std::uint16_t background = row[first].attribute & kRest;
        int end = first + 1;
        while (end < kColumns && write[end] && row[end].ch == U' ' &&
               (row[end].attribute & kRest) == background)
            ++end;
        const auto onBackground = [&](int column) {
            return column >= 0 && column < kColumns &&
                   (out[column].attribute & kRest) == background;
        };
        const auto like = [&](int column) {
            return Paint{
                static_cast<std::uint16_t>(background | (out[column].attribute & kForeground)),
                out[column].anyForeground};
        };
        const int before = first - 1;
        Paint paint{row[first].attribute, true};
        // A written neighbour on this background is a character (a blank would be in the run).
        if (onBackground(end) && write[end])
            paint = like(end);
        else if (onBackground(before) && write[before])
            paint = like(before);
        else if (onBackground(before))
            paint = like(before);
        else if (onBackground(end))
            paint = like(end);
        for (int column = first; column < end; ++column) out[column] = paint;
        first = end;
    }
    // The terminal is handed only the cells a fresh paint changes.
    if (fresh)
        for (int column = 0; column < kColumns; ++column)
            write[column] = !(row[column] == shown[column] && out[column] == painted[column]);
}

// A row presented on a terminal that shows nothing known yet.
inline void blankColours(const Cell* row, Paint* out) {
    bool write[Screen::kColumns];
    blankColours(row, nullptr, nullptr, false, out, write);
}

}  // namespace console
