// How the Windows console backend shows a screen model cell: the character as every console of
// the game shows it, in one UTF-16 unit, and only the colour bits of the attribute.
#include "console/windows_cells.h"

#include <gtest/gtest.h>

#include <ostream>

#include "console/screen.h"

using console::Cell;
using console::Screen;
using console::windows::consoleCell;
using console::windows::ConsoleCell;

namespace {

struct CharCase {
    char32_t in;
    char16_t shown;
};

std::ostream& operator<<(std::ostream& out, const CharCase& c) {
    return out << "U+" << std::hex << static_cast<unsigned>(c.in);
}

class WindowsCellChar : public testing::TestWithParam<CharCase> {};

TEST_P(WindowsCellChar, ShowsTheCharacterOrItsStandIn) {
    EXPECT_EQ(consoleCell(Cell{GetParam().in, 7}).ch, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, WindowsCellChar,
    testing::Values(CharCase{U'A', u'A'}, CharCase{U' ', u' '}, CharCase{U'~', u'~'},
                    CharCase{0x00AF, u'\u00AF'},  // the banner's byte 0xAF: a macron
                    CharCase{0x00FF, u'\u00FF'}, CharCase{0x00A0, u'\u00A0'},
                    CharCase{0x0000, u'\u2400'},   // NUL as its control picture
                    CharCase{0x001B, u'\u241B'},   // Esc never reaches the console raw
                    CharCase{0x0007, u'\u2407'},   // nor the bell
                    CharCase{0x007F, u'\u2421'},   // DEL
                    CharCase{0x0085, u'\uFFFD'},   // C1 control
                    CharCase{0x2588, u'\u2588'},   // a block, one column
                    CharCase{0x4E2D, u'\uFFFD'},   // two columns wide
                    CharCase{0x0301, u'\uFFFD'},   // combining: no column
                    CharCase{0x10348, u'\uFFFD'},  // beyond one UTF-16 unit
                    CharCase{0x1F600, u'\uFFFD'}, CharCase{0x10FFFF, u'\uFFFD'}));

struct AttributeCase {
    std::uint16_t in;
    std::uint16_t shown;
};

std::ostream& operator<<(std::ostream& out, const AttributeCase& c) {
    return out << "0x" << std::hex << c.in;
}

class WindowsCellAttribute : public testing::TestWithParam<AttributeCase> {};

TEST_P(WindowsCellAttribute, KeepsTheColourBitsOnly) {
    EXPECT_EQ(consoleCell(Cell{U'x', GetParam().in}).attribute, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Attributes, WindowsCellAttribute,
                         testing::Values(AttributeCase{0, 0}, AttributeCase{14, 14},
                                         AttributeCase{119, 119}, AttributeCase{255, 255},
                                         AttributeCase{0x0100, 0},            // leading byte
                                         AttributeCase{0x0200 | 12, 12},      // trailing byte
                                         AttributeCase{0x4000 | 0x1E, 0x1E},  // reverse video
                                         AttributeCase{0x8000 | 0xF0, 0xF0},  // underscore
                                         AttributeCase{0xFFFF, 0xFF}));

TEST(WindowsCells, AFloorBlankIsWrittenBlackOnBlack) {
    const AttributeCase cases[] = {
        {0x07, 0x00},           // floor: grey on black, the same picture
        {0x8000 | 0x07, 0x00},  // only the colour bits count
        {0x0E, 0x0E},           // a cleared screen in the text colour stays
        {0x77, 0x77},           // wall
        {0x44, 0x44},           // medkit red
        {0xFF, 0xFF},           // medkit white
    };
    for (const AttributeCase& c : cases) {
        const ConsoleCell cell = consoleCell(Cell{U' ', c.in});
        EXPECT_EQ(cell.attribute, c.shown) << c;
        EXPECT_EQ(cell.ch, u' ') << c;
    }
    EXPECT_EQ(consoleCell(Cell{U'x', 0x07}).attribute, 0x07);  // a character keeps its colour
    // No blank of the frame is ever grey on black, the attribute wine shows wrong after a wall.
    for (unsigned attribute = 0; attribute <= 0xFFFF; ++attribute)
        EXPECT_NE(consoleCell(Cell{U' ', static_cast<std::uint16_t>(attribute)}).attribute, 0x07);
}

TEST(WindowsCells, ShowsWhatTheGameWroteByteForByte) {
    // Text the game writes as bytes, not UTF-8: each byte is its Latin-1 character.
    Screen screen;
    screen.setAttribute(14);
    screen.write("||\xAF\\");
    const char16_t expected[] = {u'|', u'|', u'\u00AF', u'\\'};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(consoleCell(screen.cell(column, 0)), (ConsoleCell{expected[column], 14}))
            << "column " << column;
    }
}

}  // namespace
