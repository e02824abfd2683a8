#include "console/browser_paint.h"

#include "console/display.h"

namespace console::browser {

namespace {

// Windows numbers blue 1 and red 4; the terminal's colours number red 1 and blue 4.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void number(std::string& out, int value) {
    out += std::to_string(value);
}

// A blank shows only its background, so a change of its foreground changes nothing on the screen.
bool looksAlike(const Cell& a, const Cell& b) {
    if (a.ch != b.ch) return false;
    return a.ch == U' ' ? (a.attribute & 0xF0) == (b.attribute & 0xF0) : a.attribute == b.attribute;
}

}  // namespace

std::string colourSequence(int attribute) {
    const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
    std::string out = "\x1b[";
    number(out, (fg & 8 ? 90 : 30) + kAnsi[fg & 7]);
    out += ';';
    number(out, (bg & 8 ? 100 : 40) + kAnsi[bg & 7]);
    out += 'm';
    return out;
}

void Painter::moveTo(std::string& out, int row, int column) {
    if (pen_.row == row && pen_.column == column) return;
    out += "\x1b[";
    if (column == 0) {
        number(out, row + 1);
        out += 'H';
    } else {
        number(out, row + 1);
        out += ';';
        number(out, column + 1);
        out += 'H';
    }
    pen_.row = row;
    pen_.column = column;
}

void Painter::paint(std::string& out, const Cell& cell, const Paint& how) {
    // A free blank keeps whatever foreground the pen has, if its background is right.
    const int background = how.attribute & 0xF0;
    const bool penFits =
        pen_.attribute >= 0 && (how.anyForeground ? (pen_.attribute & 0xF0) == background
                                                  : pen_.attribute == how.attribute);
    if (!penFits) {
        out += colourSequence(how.attribute);
        pen_.attribute = how.attribute;
    }
    char bytes[4];
    out.append(bytes, static_cast<std::size_t>(encodeUtf8(displayChar(cell.ch), bytes)));
    // The last column leaves the cursor where the terminal says, which is not worth knowing.
    if (++pen_.column >= Screen::kColumns) pen_ = Pen{-1, -1, pen_.attribute};
}

std::string Painter::frame(const Screen& screen, bool cursorVisible) {
    std::string out;
    if (!valid_) {
        // Nothing on the terminal is known: every cell is painted, in a known pen.
        pen_ = Pen{};
        cursorShown_ = true;
    }
    for (int row = 0; row < Screen::kRows; ++row) {
        const Cell* cells = &screen.cell(0, row);
        Paint paints[Screen::kColumns];
        blankColours(cells, paints);
        for (int column = 0; column < Screen::kColumns; ++column) {
            if (valid_ && looksAlike(shown_[row][column], cells[column])) continue;
            moveTo(out, row, column);
            paint(out, cells[column], paints[column]);
            shown_[row][column] = cells[column];
        }
    }
    valid_ = true;
    if (cursorVisible) {
        const COORD at = screen.cursor();
        moveTo(out, at.Y, at.X);
    }
    if (cursorVisible != cursorShown_) {
        out += cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
        cursorShown_ = cursorVisible;
    }
    return out;
}

}  // namespace console::browser
