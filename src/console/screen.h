// The screen model: the one truth of what is on the console. 80 × 25 cells, each a character
// and a Windows console attribute, with a cursor and a current attribute. Writes follow the
// Windows console: text goes at the cursor in the current attribute, a newline moves to column 0
// of the next row without clearing anything, writing past column 79 wraps, moving past row 24
// scrolls the grid up, and clearing blanks every cell and homes the cursor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

struct Cell {
    char32_t ch = U' ';
    std::uint16_t attribute = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
public:
    static constexpr int kColumns = console::kColumns;
    static constexpr int kRows = console::kRows;

    Screen() { clear(); }

    void clear();
    // A position outside the grid is refused, as the Windows console refuses it.
    void setCursor(COORD position);
    void setAttribute(std::uint16_t attribute) { attribute_ = attribute; }
    // Text as bytes: valid UTF-8 gives one cell per character, any other byte one cell holding
    // its Latin-1 character. Control characters other than the newline are kept as characters;
    // the backends show them as visible stand-ins.
    void write(std::string_view bytes);
    void put(char32_t ch);
    void newline();
    // The cells of a rectangle of another screen, put at the same place here; cursor and
    // attribute stay.
    void paste(const Screen& from, int left, int top, int columns, int rows);

    COORD cursor() const { return cursor_; }
    std::uint16_t attribute() const { return attribute_; }
    const Cell& cell(int column, int row) const { return cells_[row][column]; }
    // Counts every change, so a backend presents only when something changed.
    std::uint64_t generation() const { return generation_; }

    // The row (or part of it) as UTF-8 text, for tests and diagnostics.
    std::string text(int row, int column = 0, int length = kColumns) const;

private:
    void nextRow();

    Cell cells_[kRows][kColumns];
    COORD cursor_{};
    std::uint16_t attribute_ = 7;
    std::uint64_t generation_ = 0;
};

}  // namespace console
