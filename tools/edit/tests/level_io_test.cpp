// Reading a level file as the game does and writing it back in the five lines.
#include "level_io.h"

#include <gtest/gtest.h>

#include <sstream>

#include "level/level.h"
#include "level/tile.h"
#include "player/player.h"

namespace {

// What the game itself reads from the bytes.
struct GameReading {
    std::int32_t width, height, x, y;
    std::vector<std::int32_t> types;
    std::string caption;
};

// Loads the bytes with the game's own Level and Player instead of the editor's reader, so a
// misreading by the editor cannot hide by appearing on both sides of a comparison.
GameReading gameReads(const std::string& bytes) {
    std::istringstream in(bytes);
    Level level;
    Player player;
    const Caption caption = level.load(in, player);
    GameReading r{level.width, level.height, player.x, player.y, {}, caption.text};
    // A level with no cells, such as one of height 0, skips the loop and leaves types empty.
    // Otherwise cells are gathered row by row, the order the model's grid keeps them in.
    for (std::int32_t y = 0; level.hasCells() && y < level.height; ++y)
        for (std::int32_t x = 0; x < level.width; ++x)
            r.types.push_back(level.tileAt(x, y)->type());
    return r;
}

// Takes the model and the bytes separately, so it can compare a model with the file it was read
// from as well as with the file it was written to.
void expectSameLevel(const edit::Model& m, const std::string& bytes) {
    const GameReading r = gameReads(bytes);
    EXPECT_EQ(r.width, m.width());
    EXPECT_EQ(r.height, m.height());
    EXPECT_EQ(r.types, m.grid().types);
    EXPECT_EQ(r.x, m.start().x);
    EXPECT_EQ(r.y, m.start().y);
    EXPECT_EQ(r.caption, m.caption());
}

TEST(LevelIo, AWellFormedFileReadsWithoutNotesAndWritesBackByteForByte) {
    for (const std::string end : {"\n", "\r\n"}) {
        // Eight map characters fill the 4 by 2 grid as the rows 1111 and 4032, so the start at 1 1
        // falls on a 0.
        const std::string file =
            "4" + end + "2" + end + "11114032" + end + "1 1" + end + "Mind the flames" + end;
        const edit::Loaded loaded = edit::readLevel(file);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(loaded.notes.empty()) << loaded.notes.front();
        EXPECT_EQ(loaded.crlf, end == "\r\n");
        EXPECT_EQ(edit::writeLevel(loaded.model, loaded.crlf), file);
    }
}

TEST(LevelIo, WhatTheEditorWritesTheGameReadsIntoTheSameLevel) {
    edit::Model m = edit::Model::fresh(16, 8);
    m.fill({3, 2, 9, 5}, Flame);
    m.set(4, 4, Medkit);
    m.set(5, 5, SecretWall);
    m.setStart(2, 6);
    // The text is longer than the 58 characters a caption keeps, so the comparison below is with
    // the cut caption.
    m.setCaption("A caption, with \"quotes\" and 58+ characters................................");
    for (bool crlf : {false, true}) expectSameLevel(m, edit::writeLevel(m, crlf));
}

TEST(LevelIo, BadlyFormedFilesAreReadAsTheGameReadsThemAndSaidSo) {
    struct Case {
        std::string file;
        std::string note;  // a part of the first note
    };
    const Case cases[] = {
        {"3\n2\n1010\n1 1\ncap\n", "the map line has 4 of the 6 characters"},
        {"3\n2\n1010101\n1 1\ncap\n", "1 more than 6"},
        {"3\n2\n10101011\n1 1\ncap\n", "the read fails"},
        {"3\n2\n101010\n1 1\n" + std::string(70, 'c') + "\n", "70 characters long"},
        {"12345\n", "longer than 4 characters"},
        {"3\n0\n\n1 1\ncap\n", "no cells"},
        {"0003\n2\n101010\n1 1\ncap\n", "'0003' reads as 3"},
        {"3\n2\n101010\n1\n1\ncap\n", "no blank within 5"},
        {"3\n2\n101010\n1\n 1\ncap\n", "over a line end"},
        {"3\n2\n", "ends before the map"},
        {"3\n2\n101010\n1 1\ncap\nmore\n", "goes on after the caption"},
        {"3\n2\n101010\r\n1 1\ncap\n", "line ends"},
    };
    for (const Case& c : cases) {
        const edit::Loaded loaded = edit::readLevel(c.file);
        // This has to stop the test, because front() below is undefined on an empty list.
        ASSERT_FALSE(loaded.notes.empty()) << c.file;
        EXPECT_NE(loaded.notes.front().find(c.note), std::string::npos)
            << c.file << ": " << loaded.notes.front();
        // Compares with the badly formed bytes themselves: the editor must arrive at the level the
        // game makes of them, not merely at a plausible repair.
        expectSameLevel(loaded.model, c.file);
        // The normalised form reads back into the very same level, and reads without notes.
        const std::string saved = edit::writeLevel(loaded.model, loaded.crlf);
        expectSameLevel(loaded.model, saved);
    }
}

TEST(LevelIo, OddCharactersInTheMapSurviveTheRoundTrip) {
    // Seven characters for the seven cells: 1, A, space, 0x7f, NUL, carriage return and 4. The NUL
    // is appended as a char because one inside the literal would end the string there.
    std::string map = "1A \x7f";
    map += '\0';
    map += "\r4";
    const std::string file = std::string("7\n1\n") + map + "\n0 0\ncap\r\r\n";
    const edit::Loaded loaded = edit::readLevel(file);
    // A cell's type is its character less '0', so A gives 65 - 48 = 17, kept though it is no
    // digit.
    EXPECT_EQ(loaded.model.type(1, 0), 'A' - '0');
    edit::Model m = loaded.model;
    edit::makeWritable(m);
    // The carriage return in this map has a 4 after it, so it is not next to the line end and
    // makeWritable leaves the grid alone.
    EXPECT_EQ(m.grid().types, loaded.model.grid().types);
    expectSameLevel(m, edit::writeLevel(m, false));
    EXPECT_EQ(m.caption(), "cap");
}

TEST(LevelIo, ACarriageReturnBeforeTheLineEndIsMadeWritable) {
    // The game sees these carriage returns, but it would not see them before a line end.
    edit::Loaded loaded = edit::readLevel("3\n2\n10101\r0\n1 1\ncap\r\r\n");
    EXPECT_EQ(loaded.model.caption(), "cap\r");
    // The sixth of the seven map characters is the carriage return. It lands in the last cell with
    // type 13 - 48 = -35, where writing it would put it right before the line end.
    EXPECT_EQ(loaded.model.type(2, 1), '\r' - '0');
    EXPECT_FALSE(edit::makeWritable(loaded.model).empty());
    expectSameLevel(loaded.model, edit::writeLevel(loaded.model, true));

    // The same in a single row: the third and last cell is the carriage return, and here the
    // caption is clean, so the map alone must make makeWritable report a change.
    edit::Loaded one = edit::readLevel("3\n1\n10\r0\n1 0\ncap\n");
    EXPECT_FALSE(edit::makeWritable(one.model).empty());
    expectSameLevel(one.model, edit::writeLevel(one.model, false));
    edit::Loaded two = edit::readLevel("3\n2\n10101\r\n1 0\ncap\n");  // padded, nothing lost
    EXPECT_TRUE(edit::makeWritable(two.model).empty());
    expectSameLevel(two.model, edit::writeLevel(two.model, false));
    EXPECT_TRUE(edit::readLevel(edit::writeLevel(two.model, false)).notes.empty())
        << "the padding is the editor's own: nothing to tell the author";
}

TEST(LevelIo, AGridTooLargeToHoldIsRefusedBeforeItIsRead) {
    // 9999 x 9999 is 99,980,001 cells, far over edit::kMaxCells. The file stops after the two
    // sizes, so the refusal can rest on nothing else.
    const edit::Loaded loaded = edit::readLevel("9999\n9999\n");
    EXPECT_TRUE(loaded.tooLarge);
    EXPECT_FALSE(loaded.model.hasCells());
}

}  // namespace
