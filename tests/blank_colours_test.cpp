// The colours a terminal is given for a row: the picture never changes, and the blanks' free
// foreground saves switches rather than adding them.
#include "console/blank_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using console::blankColours;
using console::Cell;
using console::Paint;
using console::Screen;

namespace {

constexpr std::uint16_t kWall = 0x77;    // grey on grey
constexpr std::uint16_t kFloor = 0x07;   // grey on black
constexpr std::uint16_t kFlame = 0x0C;   // light red on black
constexpr std::uint16_t kText = 0x0E;    // yellow on black
constexpr std::uint16_t kMedkit = 0xCF;  // white on light red

// A row from a picture: each character of `text` over the attribute of the same place in
// `looks` (W wall, F floor, R flame, Y text, M medkit); the rest of the row is floor.
void makeRow(const std::string& text, const std::string& looks, Cell* row) {
    for (int column = 0; column < Screen::kColumns; ++column) {
        const char look = column < static_cast<int>(looks.size()) ? looks[column] : 'F';
        const char ch = column < static_cast<int>(text.size()) ? text[column] : ' ';
        std::uint16_t attribute = kFloor;
        if (look == 'W') attribute = kWall;
        if (look == 'R') attribute = kFlame;
        if (look == 'Y') attribute = kText;
        if (look == 'M') attribute = kMedkit;
        row[column] = Cell{static_cast<char32_t>(ch), attribute};
    }
}

// What the terminal is asked to switch to: the foreground (-1 for the terminal's own) and the
// background.
int lookOf(const Paint& paint) {
    const int background = paint.attribute >> 4;
    return paint.anyForeground ? background * 32 + 16 : background * 32 + (paint.attribute & 15);
}

int switches(const Paint* paints) {
    int count = 0;
    for (int column = 1; column < Screen::kColumns; ++column)
        count += lookOf(paints[column]) != lookOf(paints[column - 1]);
    return count;
}

TEST(BlankColours, KeepThePictureAndNeverAddASwitch) {
    std::mt19937 random(7);
    const std::uint16_t attributes[] = {kWall, kFloor, kFlame, kText, kMedkit};
    for (int round = 0; round < 2000; ++round) {
        Cell row[Screen::kColumns];
        Paint as_is[Screen::kColumns];
        for (int column = 0; column < Screen::kColumns; ++column) {
            // Runs, as tiles make them: a few cells of one kind at a time.
            if (column == 0 || random() % 3 == 0) {
                row[column].attribute = attributes[random() % 5];
            } else {
                row[column].attribute = row[column - 1].attribute;
            }
            row[column].ch = random() % 4 == 0 ? U'^' : U' ';
            as_is[column] = Paint{row[column].attribute, false};
        }
        Paint paints[Screen::kColumns];
        blankColours(row, paints);
        for (int column = 0; column < Screen::kColumns; ++column) {
            SCOPED_TRACE("round " + std::to_string(round) + ", column " + std::to_string(column));
            ASSERT_EQ(paints[column].attribute >> 4, row[column].attribute >> 4);
            if (row[column].ch != U' ') {
                ASSERT_EQ(paints[column], as_is[column]);
            }
        }
        ASSERT_LE(switches(paints), switches(as_is)) << "round " << round;
    }
}

TEST(BlankColours, BlanksTakeTheNearestCharactersColourOrNone) {
    Cell row[Screen::kColumns];
    // A wall, floor round a flame, a wall, floor, then text and the floor after it.
    makeRow("     ^        HP", "WWWFFRFFWWWFFFYYY", row);
    Paint paints[Screen::kColumns];
    blankColours(row, paints);

    // Walls and floor with no character on their run: the terminal's own foreground.
    for (int column : {0, 1, 2, 8, 9, 10}) EXPECT_TRUE(paints[column].anyForeground) << column;
    // The floor on each side of the flame takes its colour, so the flame needs no switch.
    for (int column : {3, 4, 6, 7}) {
        EXPECT_FALSE(paints[column].anyForeground) << column;
        EXPECT_EQ(paints[column].attribute, kFlame) << column;
    }
    // The floor run before the text takes the text's colour, as does the rest of the row after it.
    for (int column : {11, 12, 13, 16, 17, 40, 79}) {
        EXPECT_FALSE(paints[column].anyForeground) << column;
        EXPECT_EQ(paints[column].attribute, kText) << column;
    }
}

TEST(BlankColours, ACharacterOnAnotherBackgroundLendsNothing) {
    Cell row[Screen::kColumns];
    makeRow("  ^  ", "FFMFF", row);  // a red-on-white mark between floor blanks
    Paint paints[Screen::kColumns];
    blankColours(row, paints);
    for (int column : {0, 1, 3, 4, 79}) {
        EXPECT_TRUE(paints[column].anyForeground) << column;
        EXPECT_EQ(paints[column].attribute >> 4, 0) << column;
    }
    EXPECT_EQ(paints[2], (Paint{kMedkit, false}));
}

// What a present writes when a row changes from `before` to `after`, both drawn as the terminal
// was given them, on a terminal that can shift rows or not: the columns handed to it.
std::string writtenColumns(const Cell* before, const Cell* after, bool rowsShift, Paint* paints) {
    Paint shownPaints[Screen::kColumns];
    blankColours(before, shownPaints);
    bool write[Screen::kColumns];
    blankColours(after, before, shownPaints, rowsShift, paints, write);
    std::string columns;
    for (int column = 0; column < Screen::kColumns; ++column)
        if (write[column]) columns += std::to_string(column) + " ";
    return columns;
}

TEST(BlankColours, APresentWritesOnlyWhatChangedWhateverTheRowHoldsBeyond) {
    // The player (yellow text) on open floor that runs to the row's end; the columns written
    // are the player's old and new squares only, never the floor beyond them.
    struct Case {
        const char* name;
        const char* beforeText;
        const char* beforeLooks;
        const char* afterText;
        const char* afterLooks;
        const char* written;
    };
    const Case cases[] = {
        {"a step right", "    0>", "   YYY", "       0>", "      YYY", "4 5 6 7 8 "},
        {"the player leaves the row", "    0>", "   YYY", "", "", "4 5 "},
        {"the player comes into the row", "", "", "    0>", "   YYY", "4 5 "},
        {"onto a secret wall", "    0>", "   YYY", "       0>", "FFFFFFWWW", "4 5 6 7 8 "},
        {"the hit-point line", "         HP: 100", "         YYYYYYY", "         HP: 95 ",
         "         YYYYYYY", "13 14 15 "},
        // Six unchanged cells between two changes are sent with them, seven are skipped.
        {"six cells bridged", "0123456789", "YYYYYYYYYY", "X123456X89", "YYYYYYYYYY",
         "0 1 2 3 4 5 6 7 "},
        {"seven cells skipped", "0123456789", "YYYYYYYYYY", "X1234567X9", "YYYYYYYYYY", "0 8 "},
    };
    // Where the terminal shifts rows a turn like these still leaves the rest of the row alone.
    for (const bool rowsShift : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (rowsShift ? ", rows shift" : ""));
            Cell before[Screen::kColumns];
            Cell after[Screen::kColumns];
            makeRow(c.beforeText, c.beforeLooks, before);
            makeRow(c.afterText, c.afterLooks, after);
            Paint paints[Screen::kColumns];
            EXPECT_EQ(writtenColumns(before, after, rowsShift, paints), c.written);
            for (int column = 0; column < Screen::kColumns; ++column)
                ASSERT_EQ(paints[column].attribute >> 4, after[column].attribute >> 4) << column;
        }
    }
}

TEST(BlankColours, UnchangedCellsKeepTheirPaintAndChangedOnesLookRight) {
    std::mt19937 random(11);
    const std::uint16_t attributes[] = {kWall, kFloor, kFlame, kText, kMedkit};
    const auto randomRow = [&](Cell* row) {
        for (int column = 0; column < Screen::kColumns; ++column) {
            if (column == 0 || random() % 3 == 0) {
                row[column].attribute = attributes[random() % 5];
            } else {
                row[column].attribute = row[column - 1].attribute;
            }
            row[column].ch = random() % 4 == 0 ? U'^' : U' ';
        }
    };
    for (int round = 0; round < 2000; ++round) {
        Cell before[Screen::kColumns];
        randomRow(before);
        Cell after[Screen::kColumns];
        std::copy(std::begin(before), std::end(before), after);
        // A few cells change, as a turn changes them.
        Cell other[Screen::kColumns];
        randomRow(other);
        const int changes = static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const int at = static_cast<int>(random() % (Screen::kColumns - 3));
            for (int k = at; k < at + 3; ++k) after[k] = other[k];
        }
        Paint shown[Screen::kColumns];
        blankColours(before, shown);
        Paint paints[Screen::kColumns];
        bool write[Screen::kColumns];
        blankColours(after, before, shown, false, paints, write);
        int lastChange = -100;
        for (int column = 0; column < Screen::kColumns; ++column) {
            SCOPED_TRACE("round " + std::to_string(round) + ", column " + std::to_string(column));
            const bool changed =
                after[column].ch != before[column].ch ||
                (after[column].ch != U' ' && after[column].attribute != before[column].attribute) ||
                (after[column].attribute >> 4) != (before[column].attribute >> 4);
            if (changed) {
                ASSERT_TRUE(write[column]);
                lastChange = column;
            }
            if (!write[column]) {
                ASSERT_EQ(paints[column], shown[column]);
            } else if (!changed) {
                // Written again only between changes, a few cells from one.
                ASSERT_LE(column - lastChange, console::kBridgedCells);
            }
            ASSERT_EQ(paints[column].attribute >> 4, after[column].attribute >> 4);
            if (after[column].ch != U' ') {
                ASSERT_EQ(paints[column], (Paint{after[column].attribute, false}));
            }
        }
    }
}

// A row as tiles make it: runs of a few cells of one look, some of them characters.
void randomRow(std::mt19937& random, Cell* row) {
    const std::uint16_t attributes[] = {kWall, kFloor, kFlame, kText, kMedkit};
    for (int column = 0; column < Screen::kColumns; ++column) {
        if (column == 0 || random() % 3 == 0) {
            row[column].attribute = attributes[random() % 5];
        } else {
            row[column].attribute = row[column - 1].attribute;
        }
        row[column].ch = random() % 4 == 0 ? U'^' : U' ';
    }
}

// The cells of `after` that do not look as `before` shows them.
int changedCells(const Cell* before, const Cell* after) {
    int changed = 0;
    for (int column = 0; column < Screen::kColumns; ++column)
        changed +=
            after[column].ch != before[column].ch ||
            (after[column].ch != U' ' && after[column].attribute != before[column].attribute) ||
            (after[column].attribute >> 4) != (before[column].attribute >> 4);
    return changed;
}

TEST(BlankColours, ARowThatScrollsSidewaysIsPaintedAfreshWhereTheTerminalShiftsRows) {
    // A row of the view (wall, floor, flame, floor, wall, floor, the player, floor, wall) moves
    // one square left; a square of floor comes in at the view's right edge.
    Cell before[Screen::kColumns];
    Cell after[Screen::kColumns];
    makeRow("       ^           0>        ", "WWWFFFRRRFFFWWWFFFYYYFFFWWW", before);
    makeRow("    ^           0>           ", "FFFRRRFFFWWWFFFYYYFFFWWWFFF", after);
    ASSERT_GE(changedCells(before, after), console::kFreshRowCells);
    Paint shown[Screen::kColumns];
    blankColours(before, shown);
    Paint paints[Screen::kColumns];
    bool write[Screen::kColumns];
    blankColours(after, before, shown, true, paints, write);
    // The part that moved has the paints it had, so the terminal can shift it as it stands.
    for (int column = 0; column < 21; ++column)
        EXPECT_EQ(paints[column], shown[column + 3]) << column;

    std::mt19937 random(13);
    for (int round = 0; round < 2000; ++round) {
        // The view moves sideways by a few columns; new cells come in at its edge.
        randomRow(random, before);
        randomRow(random, after);
        const int by = 1 + static_cast<int>(random() % 6);
        const int view = 30 + static_cast<int>(random() % 20);
        for (int column = 0; column + by < view; ++column) after[column] = before[column + by];
        for (int column = view; column < Screen::kColumns; ++column) after[column] = before[column];
        blankColours(before, shown);
        Paint fresh[Screen::kColumns];
        blankColours(after, fresh);
        const bool scrolls = changedCells(before, after) >= console::kFreshRowCells;
        for (const bool rowsShift : {false, true}) {
            blankColours(after, before, shown, rowsShift, paints, write);
            for (int column = 0; column < Screen::kColumns; ++column) {
                SCOPED_TRACE("round " + std::to_string(round) + ", column " +
                             std::to_string(column) + (rowsShift ? ", rows shift" : ""));
                ASSERT_EQ(paints[column].attribute >> 4, after[column].attribute >> 4);
                if (after[column].ch != U' ') {
                    ASSERT_EQ(paints[column], (Paint{after[column].attribute, false}));
                }
                if (rowsShift && scrolls) {
                    // The paints of a row with nothing shown; only the cells they change are
                    // handed over.
                    ASSERT_EQ(paints[column], fresh[column]);
                    ASSERT_EQ(write[column],
                              !(after[column] == before[column] && fresh[column] == shown[column]));
                } else if (!write[column]) {
                    // Elsewhere a cell that looks as shown keeps its paint.
                    ASSERT_EQ(paints[column], shown[column]);
                }
            }
        }
    }
}

}  // namespace
