/*
 * Loads small maps given as strings of tile digits, runs turns with Level::update and compares the
 * characters and colours left on the test console's screen. Every square takes 3 by 3 characters,
 * so the tile at (x, y) appears at column 3 * (x - viewLeft), row 3 * (y - viewTop). A turn also
 * applies the tile under the player, which is why hit points and the returned status are checked
 * along with the picture. Time stands still unless a test advances the clock, so flame frames and
 * healing by rest are exact.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "level/level.h"
#include "player/player.h"
#include "support.h"

namespace {

class Drawing : public ::testing::Test {
protected:
    // The map holds width times height digits, row after row. The reset has to come first, as it
    // replaces the console's state and would undo the attribute set at the end.
    void load(int width, int height, const std::string& map, int x, int y) {
        testconsole::reset();
        std::istringstream in(levelFile(width, height, map, x, y, ""));
        level.load(in, player);
        console::setTextAttribute(kTextAttribute);  // as the level screen leaves it
    }

    Level level;
    Player player;
};

}  // namespace

TEST_F(Drawing, EveryTileTypeHasItsGlyphAndAttributes) {
    // The adjacent literals join into one string of 40 digits, one literal for each row of the
    // map.
    load(10, 4, "0000000000" "0123456000" "0A20000000" "0000000000", 3, 3);
    ASSERT_EQ(level.update(), LevelStatus::Playing) << screenDump();
    // Positions are screen cells: the wall, tile (1, 1), is at column 3, row 3, and the player at
    // (3, 3) is at 9, 9. Column 30 would be tile column 10 and row 12 tile row 4, both just past
    // the 10 by 4 grid. In the expected text a bar separates the rows of a square; in the
    // attributes a semicolon ends each row.
    const struct {
        const char* name;
        int column, r;
        const char* rows;
        const char* attrs;
    } tiles[] = {
        {"floor", 0, 3, "   |   |   ", "7,7,7;7,7,7;7,7,7;"},
        {"wall", 3, 3, "   |   |   ", "119,119,119;119,119,119;119,119,119;"},
        {"flame, frame 0", 6, 3, " ^ |^ ^| ^ ", "12,12,12;12,12,12;12,12,12;"},
        {"secret wall", 9, 3, "   |   |   ", "119,119,119;119,119,119;119,119,119;"},
        {"exit", 12, 3, "/*\\||*||\\*/", "9,9,9;9,9,9;9,9,9;"},
        {"a player mark, drawn first", 15, 3, " 0>|<| |' \\", "14,14,14;14,14,14;14,14,14;"},
        {"medkit", 18, 3, "   |   |   ", "255,68,255;68,68,68;255,68,255;"},
        {"an unknown code draws nothing", 3, 6, "   |   |   ", "14,14,14;14,14,14;14,14,14;"},
        {"the square after it is in place", 6, 6, " ^ |^ ^| ^ ", "12,12,12;12,12,12;12,12,12;"},
        {"the player, second glyph frame", 9, 9, "<0 | |>|/ '", "14,14,14;14,14,14;14,14,14;"},
        {"right of the grid: blank", 30, 3, "   |   |   ", "14,14,14;14,14,14;14,14,14;"},
        {"below the grid: blank", 9, 12, "   |   |   ", "14,14,14;14,14,14;14,14,14;"},
    };
    for (const auto& t : tiles) {
        EXPECT_EQ(tileRows(t.column, t.r), t.rows) << t.name << "\n" << screenDump();
        EXPECT_EQ(tileAttributes(t.column, t.r), t.attrs) << t.name;
    }
    EXPECT_EQ(text(40, 5, 8), "HP: 100 ");
    EXPECT_EQ(attributeAt(40, 5), 14);
    // The cursor stays right behind the status text: it starts at column 40 and "HP: 100" has 7
    // characters, so 47.
    EXPECT_EQ(testconsole::screen().cursor().X, 47);
    EXPECT_EQ(testconsole::screen().cursor().Y, 5);
    EXPECT_EQ(testconsole::screen().attribute(), 14);
    // Each drawn player glyph advances the frame: two per turn with one extra mark in view.
    EXPECT_EQ(player.frame, 2);
    level.update();
    EXPECT_EQ(player.frame, 4);
}

TEST_F(Drawing, ThePlayersSquareShowsTheGlyphAndItsTileActs) {
    load(5, 5, "0000002220022200222000000", 2, 2);  // the player on a flame
    EXPECT_EQ(level.update(), LevelStatus::Playing);
    // One turn on a flame costs 5 hit points, 100 to 95, although the player's glyph hides the
    // flame.
    EXPECT_EQ(player.hp, 95);
    EXPECT_EQ(tileRows(6, 6), " 0>|<| |' \\");
    EXPECT_EQ(tileRows(3, 3), " ^ |^ ^| ^ ");
    EXPECT_EQ(text(40, 5, 6), "HP: 95");
}

TEST_F(Drawing, StatusAfterTheTurnsEffect) {
    // Death goes before completion: on the exit with 0 hit points the result is Dead. The burn
    // rows show the limit, as 3 - 5 = -2 and 5 - 5 = 0 are both deaths, while 1 hit point is
    // enough to go on.
    const struct {
        const char* name;
        const char* map;  // 5 × 5, the player at (2, 2)
        std::int32_t hp;
        LevelStatus status;
        const char* hpLine;
    } cases[] = {
        {"on the exit", "0000000000004000000000000", 50, LevelStatus::Completed, "HP: 50"},
        {"on the exit with 0 hit points", "0000000000004000000000000", 0, LevelStatus::Dead,
         "HP: 0"},
        {"a burn to below zero", "0000000000002000000000000", 3, LevelStatus::Dead, "HP: -2"},
        {"a burn to exactly zero", "0000000000002000000000000", 5, LevelStatus::Dead, "HP: 0"},
        {"floor", "0000000000000000000000000", 1, LevelStatus::Playing, "HP: 1"},
    };
    for (const auto& c : cases) {
        Level fresh;
        testconsole::reset();
        Player p;
        std::istringstream in(levelFile(5, 5, c.map, 2, 2, ""));
        fresh.load(in, p);
        console::setTextAttribute(kTextAttribute);
        // Set after load and before the turn, so the case's value is the one the turn works on.
        p.hp = c.hp;
        EXPECT_EQ(fresh.update(), c.status) << c.name;
        // Compares everything from column 40 on, so a stray digit behind the number would show.
        EXPECT_EQ(row(5).substr(40), c.hpLine) << c.name;
    }
}

TEST_F(Drawing, AUsedMedkitStaysFloor) {
    load(5, 5, "0000000000006000000000000", 2, 2);
    player.hp = 40;
    level.update();
    // 40 + 50 = 90. Starting this low leaves room for the whole gain below 100.
    EXPECT_EQ(player.hp, 90);
    EXPECT_EQ(level.tileAt(2, 2)->type(), Floor);
    EXPECT_EQ(tileRows(6, 6), " 0>|<| |' \\");
    level.update();
    EXPECT_EQ(player.hp, 90);
    // The glyph covers the tile while the player stands on it, so the player must step aside
    // before the floor can be seen.
    player.move(console::keys::kRight);
    level.update();
    EXPECT_EQ(tileRows(6, 6), "   |   |   ");
    EXPECT_EQ(tileAttributes(6, 6), "7,7,7;7,7,7;7,7,7;");
}

TEST_F(Drawing, FlamesChangeFrameOncePerSecondOfTurns) {
    // The four flames are at (1, 1) to (2, 2), clear of the player at (3, 3), so no turn burns.
    load(6, 6, "000000022000022000000000000000000000", 3, 3);
    // Turns 400 ms apart: the frame changes on every third turn, stepping 0, 1, 2, 0.
    const char* frames[] = {" ^ |^ ^| ^ ", "^ ^|  ^| ^ ", "  ^|^^ |^  "};
    std::string seen;
    for (int turn = 0; turn < 10; ++turn) {
        level.update();
        const std::string flame = tileRows(3, 3);
        ASSERT_EQ(flame, tileRows(6, 3)) << "every flame in view shows the same frame";
        for (int f = 0; f < 3; ++f)
            if (flame == frames[f]) seen += std::to_string(f);
        testconsole::advance(400);
    }
    // Turns fall at 0, 400, 800 ms and so on, and a frame lasts until the first turn at least a
    // second after its start: the changes come at 1200, 2400 and 3600. The turn at 2000 still
    // shows frame 1, only 800 ms after the last change, so the second isn't counted in whole clock
    // seconds. A glyph that matches no frame would leave the string short.
    EXPECT_EQ(seen, "0001112220");
}

TEST_F(Drawing, ANegativeClockShowsNoFlames) {
    load(5, 5, "2222222222220222222222222", 2, 2);
    // Set after load, directly in the level, since the console's clock is unsigned and can't
    // supply a negative value.
    level.clock = -5;
    level.update();
    EXPECT_EQ(tileRows(3, 3), "   |   |   ");
    // 14 is the attribute that was current before drawing, not the flame's 12, so the flame's
    // colour wasn't applied either.
    EXPECT_EQ(tileAttributes(3, 3), "14,14,14;14,14,14;14,14,14;");
}

TEST_F(Drawing, AViewReachingBeyondTheGridsTopLeft) {
    // Start (1, 1): the view covers columns -1 to 10 and rows -1 to 6.
    std::string map(11 * 7, '0');
    // Exits mark the first and the last tile, as the index is row * 11 + column. With the view
    // starting at -1 they land one square further in: tile (0, 0) at 3, 3 and tile (10, 6) at 3 *
    // 11 = 33, 3 * 7 = 21.
    map[0] = '4';
    map[6 * 11 + 10] = '4';
    load(11, 7, map, 1, 1);
    ASSERT_EQ(level.viewLeft, -1);
    ASSERT_EQ(level.viewTop, -1);
    level.update();
    EXPECT_EQ(tileRows(3, 3), "/*\\||*||\\*/");
    EXPECT_EQ(tileRows(33, 21), "/*\\||*||\\*/");
    EXPECT_EQ(tileRows(0, 0), "   |   |   ");
    EXPECT_EQ(tileAttributes(0, 0), "14,14,14;14,14,14;14,14,14;");
    // Tile (-1, 2) lies left of the grid. Taken as a plain index it would be 2 * 11 - 1 = 21, the
    // last tile of row 1, and show floor with attribute 7.
    EXPECT_EQ(tileAttributes(0, 9), "14,14,14;14,14,14;14,14,14;");
}

TEST_F(Drawing, APlayerOutsideTheGridIsDrawnAndRests) {
    // Column 6 is beyond a grid 4 wide, so there is no tile under the player to act on.
    load(4, 4, "0000000000000000", 6, 2);
    player.hp = 50;
    testconsole::advance(6000);
    EXPECT_EQ(level.update(), LevelStatus::Playing);
    EXPECT_EQ(player.hp, 51);
    // Worked out from the view's own corner, so the check doesn't depend on where the view is
    // placed for such a start.
    const int column = 3 * (6 - level.viewLeft);
    const int r = 3 * (2 - level.viewTop);
    EXPECT_EQ(tileRows(column, r), " 0>|<| |' \\");
}
