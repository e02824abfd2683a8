/*
 * Text enters through write, which decodes bytes into characters for put; put fills the cell at
 * the cursor and moves on, with nextRow handling wraps and scrolling. The cursor stays inside the
 * grid between calls, so put indexes cells_ without a check.
 */
#include "console/screen.h"

#include <algorithm>

#include "console/display.h"

namespace console {

void Screen::clear() {
    for (auto& row : cells_) std::fill(std::begin(row), std::end(row), Cell{U' ', attribute_});
    cursor_ = {};
    ++generation_;
}

void Screen::setCursor(COORD position) {
    if (position.X < 0 || position.X >= kColumns || position.Y < 0 || position.Y >= kRows) return;
    cursor_ = position;
    ++generation_;
}

// Leaves generation_ alone; newline and put count the change themselves.
void Screen::nextRow() {
    cursor_.X = 0;
    if (cursor_.Y + 1 < kRows) {
        ++cursor_.Y;
        return;
    }
    // Rows 1 to 24 move to 0 to 23; copying forwards reads each row before it is overwritten.
    std::copy(&cells_[1][0], &cells_[kRows - 1][0] + kColumns, &cells_[0][0]);
    std::fill(std::begin(cells_[kRows - 1]), std::end(cells_[kRows - 1]), Cell{U' ', attribute_});
}

void Screen::newline() {
    nextRow();
    ++generation_;
}

void Screen::paste(const Screen& from, int left, int top, int columns, int rows) {
    // Clipped to the grid: left -2 with 5 columns copies columns 0 to 2.
    const int right = std::min(left + columns, kColumns);
    const int bottom = std::min(top + rows, kRows);
    for (int row = std::max(top, 0); row < bottom; ++row)
        for (int column = std::max(left, 0); column < right; ++column)
            cells_[row][column] = from.cells_[row][column];
    ++generation_;
}

void Screen::put(char32_t ch) {
    if (ch == U'\n') {
        newline();
        return;
    }
    cells_[cursor_.Y][cursor_.X] = Cell{ch, attribute_};
    // Wraps at once, so 80 characters from column 0 and then a newline move down two rows.
    if (++cursor_.X == kColumns) nextRow();
    ++generation_;
}

void Screen::write(std::string_view bytes) {
    while (!bytes.empty()) {
        char32_t ch;
        int length = decodeUtf8(bytes, ch);
        if (length == 0) {
            ch = static_cast<unsigned char>(bytes[0]);  // ASCII, or a stray byte as Latin-1
            length = 1;
        }
        put(ch);
        bytes.remove_prefix(length);
    }
}

std::string Screen::text(int row, int column, int length) const {
    std::string out;
    if (row < 0 || row >= kRows) return out;
    for (int c = std::max(column, 0); c < kColumns && c < column + length; ++c) {
        char buffer[4];
        out.append(buffer, encodeUtf8(cells_[row][c].ch, buffer));
    }
    return out;
}

}  // namespace console
