/*
 * Checks the console grid by writing to a fresh Screen and reading back its cells, attributes and
 * cursor, then checks how single code points are made drawable. State carries over between calls:
 * a write starts at the cursor, uses the attribute last set and moves the cursor on. Mind the
 * argument order: text() takes the row first, while cell() and COORD take the column first.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/display.h"

using console::COORD;
using console::Screen;

TEST(Screen, NewlineMovesToNextRowWithoutClearing) {
    Screen screen;
    screen.write("abcdef");
    screen.setCursor({2, 0});
    screen.write("X\nY");
    EXPECT_EQ(screen.text(0, 0, 6), "abXdef");
    EXPECT_EQ(screen.text(1, 0, 2), "Y ");
    EXPECT_EQ(screen.cursor().X, 1);
    EXPECT_EQ(screen.cursor().Y, 1);
}

TEST(Screen, WritingPastTheLastColumnWraps) {
    Screen screen;
    // Columns run from 0 to 79, so a and b fill 78 and 79, and c and d go on at columns 0 and 1 of
    // row 4.
    screen.setCursor({78, 3});
    screen.write("abcd");
    EXPECT_EQ(screen.text(3, 78, 2), "ab");
    EXPECT_EQ(screen.text(4, 0, 2), "cd");
    EXPECT_EQ(screen.cursor().X, 2);
    EXPECT_EQ(screen.cursor().Y, 4);
}

TEST(Screen, MovingPastTheLastRowScrollsUp) {
    Screen screen;
    screen.write("top\nsecond");
    screen.setCursor({0, 24});
    screen.setAttribute(0x1E);
    // The newline on row 24 shifts the rows up by one: "top" drops out, "second" goes from row 1
    // to 0 and "bottom" from 24 to 23, while the cursor stays on row 24 for "new".
    screen.write("bottom\nnew");
    EXPECT_EQ(screen.text(0, 0, 6), "second");
    EXPECT_EQ(screen.text(23, 0, 6), "bottom");
    EXPECT_EQ(screen.text(24, 0, 4), "new ");
    EXPECT_EQ(screen.cursor().Y, 24);
    // The row that came in at the bottom is blank in the current attribute.
    EXPECT_EQ(screen.cell(10, 24).attribute, 0x1E);

    Screen full;
    full.setCursor({79, 24});
    full.write("z");  // the last cell: the grid scrolls at once, as the Windows console does
    EXPECT_EQ(full.text(23, 79, 1), "z");
    EXPECT_EQ(full.cursor().X, 0);
    EXPECT_EQ(full.cursor().Y, 24);
}

TEST(Screen, ClearBlanksEveryCellInTheCurrentAttributeAndHomesTheCursor) {
    Screen screen;
    screen.setAttribute(12);
    screen.write("flames");
    // Changed between the write and the clear, so that 14 can't be left over from the text written
    // in 12.
    screen.setAttribute(14);
    screen.clear();
    for (int r = 0; r < Screen::kRows; ++r)
        for (int c = 0; c < Screen::kColumns; ++c) {
            ASSERT_EQ(screen.cell(c, r).ch, U' ');
            ASSERT_EQ(screen.cell(c, r).attribute, 14);
        }
    EXPECT_EQ(screen.cursor().X, 0);
    EXPECT_EQ(screen.cursor().Y, 0);
}

TEST(Screen, TextTakesTheAttributeInForceWhenWritten) {
    Screen screen;
    screen.setAttribute(9);
    screen.write("a");
    screen.setAttribute(255);
    screen.write("b");
    EXPECT_EQ(screen.cell(0, 0).attribute, 9);
    EXPECT_EQ(screen.cell(1, 0).attribute, 255);
}

TEST(Screen, CursorOutsideTheGridIsRefused) {
    Screen screen;
    screen.setCursor({5, 6});
    // Each pair breaks one bound by one step. The cursor must stay at 5, 6, not be clamped to the
    // nearest edge.
    for (COORD bad : {COORD{80, 0}, COORD{0, 25}, COORD{-1, 3}, COORD{3, -1}}) {
        screen.setCursor(bad);
        EXPECT_EQ(screen.cursor().X, 5);
        EXPECT_EQ(screen.cursor().Y, 6);
    }
}

TEST(Screen, DecodesUtf8AndShowsOtherBytesAsLatin1) {
    // Invalid UTF-8 falls back byte by byte: in "\xC3(" the parenthesis can't continue the
    // sequence, so C3 becomes U+00C3 and the parenthesis keeps its own cell.
    struct Case {
        const char* bytes;
        std::u32string cells;
    } cases[] = {
        {"\xAF", U"\u00AF"},                 // the GAME OVER banner's byte: ¯
        {"caf\xC3\xA9", U"caf\u00E9"},       // valid UTF-8: one cell
        {"\xC3(", U"\u00C3("},               // cut sequence
        {"\xC0\xAF", U"\u00C0\u00AF"},       // overlong
        {"\xED\xA0\x80", U"\u00ED\u00A0\u0080"},  // a surrogate
        {"\xE2\x82\xAC!", U"\u20AC!"},
    };
    for (const Case& c : cases) {
        Screen screen;
        screen.write(c.bytes);
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(screen.cell(static_cast<int>(i), 0).ch, c.cells[i]) << c.bytes << " at " << i;
        // The loop reads only the expected cells; the cursor column shows that no further cell was
        // written.
        EXPECT_EQ(screen.cursor().X, static_cast<int>(c.cells.size())) << c.bytes;
    }
}

TEST(Screen, PasteTakesTheRectangleOnlyAndKeepsCursorAndAttribute) {
    Screen drawn;
    drawn.setAttribute(9);
    for (int row = 0; row < Screen::kRows; ++row) {
        drawn.setCursor({0, static_cast<std::int16_t>(row)});
        // The last row gets 79 characters, since an 80th would scroll the grid.
        drawn.write(std::string(Screen::kColumns - (row == Screen::kRows - 1 ? 1 : 0), 'x'));
    }
    Screen shown;
    shown.setAttribute(3);
    shown.setCursor({5, 5});
    // Column 2, row 1, width 3, height 2: columns 2 to 4 of rows 1 and 2.
    shown.paste(drawn, 2, 1, 3, 2);
    EXPECT_EQ(shown.text(0, 0, 6), "      ");
    EXPECT_EQ(shown.text(1, 0, 6), "  xxx ");
    EXPECT_EQ(shown.text(2, 0, 6), "  xxx ");
    EXPECT_EQ(shown.text(3, 0, 6), "      ");
    EXPECT_EQ(shown.cell(2, 1).attribute, 9);
    EXPECT_EQ(shown.cell(5, 1).attribute, 7);
    EXPECT_EQ(shown.cursor().X, 5);
    EXPECT_EQ(shown.attribute(), 3);
    // A rectangle reaching over the edges takes what lies on the screen.
    shown.paste(drawn, -2, 23, 90, 9);
    // Columns -2 to 87 are cut to 0 to 79, and rows 23 to 31 to 23 and 24.
    EXPECT_EQ(shown.text(23, 0, Screen::kColumns), std::string(Screen::kColumns, 'x'));
    EXPECT_EQ(shown.text(24, 0, 3), "xxx");
}

TEST(Display, ControlCharactersAndOddWidthsGetVisibleStandIns) {
    EXPECT_EQ(console::displayChar(U'A'), U'A');
    EXPECT_EQ(console::displayChar(0x1B), U'\u241B');  // ESC
    EXPECT_EQ(console::displayChar(0x07), U'\u2407');  // BEL
    EXPECT_EQ(console::displayChar(0x0D), U'\u240D');  // CR
    EXPECT_EQ(console::displayChar(0x08), U'\u2408');  // backspace
    EXPECT_EQ(console::displayChar(0x7F), U'\u2421');  // DEL
    EXPECT_EQ(console::displayChar(0x9B), U'\uFFFD');  // C1 CSI
    EXPECT_EQ(console::displayChar(0x00AF), U'\u00AF');
    // A wide character takes two columns and a combining mark none, so either would shift the rest
    // of a row drawn one column per cell.
    EXPECT_EQ(console::displayChar(0x4E2D), U'\uFFFD');   // a wide character
    EXPECT_EQ(console::displayChar(0x0301), U'\uFFFD');   // a combining mark
    EXPECT_EQ(console::displayChar(0x202E), U'\uFFFD');   // right-to-left override
}
