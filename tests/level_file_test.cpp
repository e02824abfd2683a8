#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "level/level.h"
#include "player/player.h"
#include "heap_guard.h"
#include "support.h"

namespace {

class LevelFile : public ::testing::Test {
protected:
    void SetUp() override { testconsole::reset(); }

    Caption loadText(const std::string& text) {
        std::istringstream in(text);
        return level.load(in, player);
    }

    Level level;
    Player player;
};

}  // namespace

TEST_F(LevelFile, MapDigitsBecomeCellsRowByRow) {
    const Caption caption = loadText(levelFile(3, 2, "101010", 1, 0, "Stripes"));
    EXPECT_STREQ(caption.text, "Stripes");
    EXPECT_EQ(level.width, 3);
    EXPECT_EQ(level.height, 2);
    EXPECT_EQ(level.tileAt(0, 0)->type(), Wall);
    EXPECT_EQ(level.tileAt(1, 0)->type(), Floor);
    EXPECT_EQ(level.tileAt(0, 1)->type(), Floor);
    EXPECT_TRUE(level.isSolid(1, 1));
    EXPECT_FALSE(level.isSolid(0, 1));
    EXPECT_FALSE(level.isSolid(1, 0));
    EXPECT_EQ(player.level, &level);
    EXPECT_EQ(level.player, &player);
}

TEST_F(LevelFile, OnlyTheDigitOneIsSolid) {
    loadText(levelFile(7, 1, "0123A5 ", 0, 0, ""));
    const std::int32_t types[] = {0, 1, 2, 3, 'A' - '0', 5, ' ' - '0'};
    for (int col = 0; col < 7; ++col) {
        EXPECT_EQ(level.tileAt(col, 0)->type(), types[col]) << col;
        EXPECT_EQ(level.isSolid(col, 0), col == 1) << col;
    }
    EXPECT_EQ(level.tileAt(4, 0)->type(), 17);  // the letter A
}

TEST_F(LevelFile, StartSquareAndCaption) {
    loadText(levelFile(20, 10, std::string(200, '0'), 12, 7, std::string(70, 'c')));
    EXPECT_EQ(player.x, 12);
    EXPECT_EQ(player.y, 7);
    std::istringstream again(levelFile(20, 10, std::string(200, '0'), 12, 7, std::string(70, 'c')));
    Level other;
    EXPECT_EQ(std::string(other.load(again, player).text), std::string(58, 'c'));
}

TEST_F(LevelFile, LoadingWritesOneNewlinePerRow) {
    loadText(levelFile(2, 5, "0000000000", 0, 0, ""));
    EXPECT_EQ(testconsole::screen().cursor().Y, 5);
    EXPECT_EQ(testconsole::screen().cursor().X, 0);
}

TEST_F(LevelFile, AFileThatDoesNotOpenGivesAnEmptyLevelAfterAPause) {
    ScratchDir dir;
    testconsole::later(' ');
    const Caption caption = level.load({}, "missing.txt", player);
    EXPECT_EQ(row(1), "File didn't open");
    EXPECT_EQ(row(2), "Press any key to continue . . .");
    EXPECT_EQ(testconsole::pending(), 0u);
    EXPECT_EQ(level.width, 0);
    EXPECT_EQ(level.height, 0);
    EXPECT_EQ(level.tileAt(0, 0), nullptr);
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(player.y, 0);
    EXPECT_EQ(level.viewLeft, -6);
    EXPECT_EQ(level.viewRight, 4);
    EXPECT_EQ(level.viewTop, -3);
    EXPECT_EQ(level.viewBottom, 3);
    EXPECT_STREQ(caption.text, "");
}

TEST_F(LevelFile, ReadsAFileByNameWithCrLfLikeLf) {
    ScratchDir dir;
    dir.write("crlf.txt", "3\r\n2\r\n101010\r\n1 1\r\nWindows made\r\n");
    const Caption caption = level.load({}, "crlf.txt", player);
    EXPECT_STREQ(caption.text, "Windows made");
    EXPECT_TRUE(level.isSolid(1, 1));
    EXPECT_EQ(player.x, 1);
    EXPECT_EQ(player.y, 1);
}

TEST_F(LevelFile, BadSizesAndShortFiles) {
    const struct {
        const char* name;
        std::string text;
        std::int32_t width, height, x, y;
        const char* caption;
    } cases[] = {
        {"a width of five digits", "12345\n2\n0000\n1 1\ncap\n", 1234, 0, 0, 0, ""},
        {"height 0", "4\n0\n0000\n1 1\ncap\n", 4, 0, 0, 0, ""},
        {"negative width", "-3\n5\n00000\n1 1\ncap\n", -3, 5, 0, 0, ""},
        {"negative both", "-3\n-2\n000\n1 1\ncap\n", -3, -2, 1, 1, "cap"},
        {"width 0", "0\n5\n\n2 3\ncap\n", 0, 5, 2, 3, "cap"},
        {"no digits", "x\ny\n\n\n", 0, 0, 0, 0, ""},
        {"the file ends after the height", "3\n2\n", 3, 2, 0, 0, ""},
        {"empty", "", 0, 0, 0, 0, ""},
        {"binary", std::string("\x01\xff\x00\x7f\n\x80", 6), 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        testconsole::reset();
        Level fresh;
        Player p;
        std::istringstream in(c.text);
        const Caption caption = fresh.load(in, p);
        EXPECT_EQ(fresh.width, c.width) << c.name;
        EXPECT_EQ(fresh.height, c.height) << c.name;
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
        EXPECT_STREQ(caption.text, c.caption) << c.name;
        if (c.width <= 0 || c.height <= 0) {
            EXPECT_EQ(fresh.tiles, nullptr) << c.name;
            for (int col = -1; col <= 2; ++col)
                for (int r = -1; r <= 2; ++r) EXPECT_EQ(fresh.tileAt(col, r), nullptr) << c.name;
        }
    }
}

TEST_F(LevelFile, ShortAndLongMapLines) {
    // Short: the cells it does not reach are plain floor; what follows still reads.
    loadText(levelFile(3, 2, "11", 2, 1, "short"));
    EXPECT_TRUE(level.isSolid(1, 0));
    EXPECT_EQ(level.tileAt(2, 0)->type(), Floor);
    EXPECT_FALSE(level.isSolid(2, 1));
    EXPECT_EQ(player.x, 2);

    // Longer than width × height but within the field: the rest is ignored, nothing fails.
    Level longer;
    std::istringstream in(levelFile(3, 2, "0000001", 1, 1, "long"));
    EXPECT_STREQ(longer.load(in, player).text, "long");
    EXPECT_EQ(player.x, 1);

    // As long as the whole field: the reader fails and the start square and caption read empty.
    Level tooLong;
    std::istringstream in2(levelFile(3, 2, "00000011", 1, 1, "lost"));
    EXPECT_STREQ(tooLong.load(in2, player).text, "");
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(tooLong.tileAt(2, 1)->type(), Floor);
}

TEST_F(LevelFile, ArbitraryBytesNeverCrash) {
    const int damagedBefore = heapguard::damaged();
    std::mt19937 random(7);
    const auto anyByteBut = [&](std::string_view excluded) {
        char c;
        do c = static_cast<char>(random() % 256);
        while (excluded.find(c) != std::string_view::npos);
        return c;
    };
    // Files made of parts, the map and the caption of arbitrary bytes, with map lines from empty
    // to past their field's end: short of the cells, on them, past them, filling the field.
    for (int i = 0; i < 3000; ++i) {
        const int width = 1 + static_cast<int>(random() % 6);
        const int height = 1 + static_cast<int>(random() % 4);
        const int cells = width * height;
        const int field = (width + 1) * height;
        std::string map;
        for (int length = static_cast<int>(random() % (field + 3)); length > 0; --length)
            map += anyByteBut(std::string_view("\n\r", 2));
        std::string caption;
        for (int length = static_cast<int>(random() % 70); length > 0; --length)
            caption += anyByteBut(std::string_view("\n\r\0", 3));
        const int x = static_cast<int>(random() % 100);
        const int y = static_cast<int>(random() % 100);

        testconsole::reset();
        Level fresh;
        Player p;
        std::istringstream in(levelFile(width, height, map, x, y, caption));
        const Caption read = fresh.load(in, p);

        SCOPED_TRACE("width " + std::to_string(width) + ", height " + std::to_string(height) +
                     ", map line of " + std::to_string(map.size()));
        ASSERT_EQ(fresh.width, width);
        ASSERT_EQ(fresh.height, height);
        const int kept = std::min(static_cast<int>(map.size()), cells);
        for (int index = 0; index < cells; ++index) {
            const Tile* tile = fresh.tileAt(index % width, index / width);
            ASSERT_NE(tile, nullptr);
            const bool reached = index < kept;
            ASSERT_EQ(tile->type(), reached ? static_cast<signed char>(map[index]) - '0' : Floor)
                << "cell " << index;
            ASSERT_EQ(tile->solid(), reached && map[index] == '1') << "cell " << index;
        }
        // A map line that fills its whole field has no room for its newline: the reader fails,
        // and the start square and the caption read empty.
        const bool failed = static_cast<int>(map.size()) >= field;
        ASSERT_EQ(p.x, failed ? 0 : x);
        ASSERT_EQ(p.y, failed ? 0 : y);
        ASSERT_EQ(std::string(read.text), failed ? "" : caption.substr(0, kCaptionFieldSize - 1));
    }
    // Anything at all, mostly digits and newlines so that the sizes vary.
    for (int i = 0; i < 300; ++i) {
        std::string bytes;
        const int length = static_cast<int>(random() % 64);
        for (int j = 0; j < length; ++j) {
            const unsigned pick = random() % 10;
            bytes += pick < 5   ? static_cast<char>('0' + random() % 10)
                     : pick < 8 ? '\n'
                                : static_cast<char>(random() % 256);
        }
        testconsole::reset();
        Level fresh;
        Player p;
        std::istringstream in(bytes);
        fresh.load(in, p);
    }
    EXPECT_EQ(heapguard::damaged(), damagedBefore) << "the reader wrote past the end of a buffer";
}

namespace {

std::string manyDigits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + (i * 7 + i / 13) % 10);
    return digits;
}

}  // namespace

// A level holds the cells its map line gives, whatever its header says; the squares beyond the
// line are floor all the same, for drawing, moving and the tile effect.
TEST_F(LevelFile, OnlyTheCellsTheMapLineGivesAreHeld) {
    const struct {
        const char* name;
        int width, height;
        std::string map;
        std::int64_t held;
    } cases[] = {
        {"a short line under a huge header", 9999, 9999, "0001100046", 10},
        {"an empty line under a huge header", 9999, 9999, "", 0},
        {"a full map", 3, 2, "101010", 6},
        {"a line longer than the grid", 3, 2, "1010101", 6},
        // Read in many blocks of growing size: every character lands in its cell.
        {"a full map of 700 x 300", 700, 300, manyDigits(700 * 300), 700 * 300},
        {"half a map of 700 x 300", 700, 300, manyDigits(700 * 150 + 7), 700 * 150 + 7},
    };
    for (const auto& c : cases) {
        testconsole::reset();
        Level fresh;
        Player p;
        std::istringstream in(levelFile(c.width, c.height, c.map, 1, 0, c.name));
        EXPECT_STREQ(fresh.load(in, p).text, c.name);
        EXPECT_EQ(fresh.tileCount, c.held) << c.name;
        EXPECT_EQ(fresh.tiles != nullptr, c.held > 0) << c.name;
        EXPECT_TRUE(fresh.hasCells()) << c.name;
        for (std::int64_t i = 0; i < c.held; ++i) {
            const Tile* tile =
                fresh.tileAt(static_cast<int>(i % c.width), static_cast<int>(i / c.width));
            ASSERT_EQ(tile->type(), c.map[i] - '0') << c.name << " cell " << i;
            ASSERT_EQ(tile->solid(), c.map[i] == '1') << c.name << " cell " << i;
        }
        const Tile* last = fresh.tileAt(c.width - 1, c.height - 1);
        ASSERT_NE(last, nullptr) << c.name;
        EXPECT_EQ(last->type(), c.held == c.width * c.height ? c.map[c.held - 1] - '0' : Floor);
        EXPECT_EQ(fresh.tileAt(c.width, 0), nullptr) << c.name;
    }
}

TEST_F(LevelFile, BeyondTheMapLineThePlayerWalksOnFloor) {
    // Row 0 holds a wall at column 3 and a medkit at column 5; the rest of the 9999 × 9999 grid is
    // floor without being held.
    loadText(levelFile(9999, 9999, "000106", 4, 0, "big"));
    player.hp = 40;
    player.move(console::keys::kRight);  // onto the medkit, the last held cell
    level.update();
    EXPECT_EQ(player.hp, 90);
    EXPECT_EQ(level.tileAt(5, 0)->type(), Floor);
    player.move(console::keys::kRight);  // onto floor beyond the line
    player.move(console::keys::kDown);
    EXPECT_EQ(player.x, 6);
    EXPECT_EQ(player.y, 1);
    level.update();
    EXPECT_EQ(level.status, LevelStatus::Playing);
    // Floor is drawn as floor: grey on black blanks.
    EXPECT_EQ(attributeAt(3 * (5 - level.viewLeft), 3 * (1 - level.viewTop)), 7);
    player.x = 4;
    player.y = 1;
    player.move(console::keys::kUp);  // the wall at column 3 is not in the way of column 4
    EXPECT_EQ(player.y, 0);
    player.move(console::keys::kLeft);
    EXPECT_EQ(player.x, 4);  // the wall at column 3 is
}
