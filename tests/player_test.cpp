/*
 * Checks how a player moves over a small level, what each tile effect does to its hit points and
 * colours, and how it is drawn. The movement tests load a level from text and set the player's
 * square by hand before moving; the effect and drawing tests work without a level. Time comes from
 * the test console's clock, which the rest tests step forward to the exact millisecond. Tests that
 * make their own player reset that console first, because a new player takes lastRest from the
 * clock.
 */
#include "player/player.h"

#include <gtest/gtest.h>

#include <sstream>

#include "level/level.h"
#include "support.h"

namespace {

// A 4 × 3 level:   row 0: 0 1 0 0
//                  row 1: 3 0 2 6
//                  row 2: 0 4 0 0
class PlayerOnLevel : public ::testing::Test {
protected:
    void SetUp() override {
        testconsole::reset(1000);
        // The digits are the three rows drawn above, joined. Loading also links level and player,
        // which lets move() ask about walls and edges.
        std::istringstream in(levelFile(4, 3, "010030260400", 0, 0, ""));
        level.load(in, player);
    }

    // Sets the square unchecked, so a test can also put the player outside the grid.
    void placeAt(std::int32_t x, std::int32_t y) {
        player.x = x;
        player.y = y;
    }

    Level level;
    Player player;
};

}  // namespace

TEST(Player, ANewPlayer) {
    testconsole::reset(1234);
    Player player;
    EXPECT_EQ(player.x, 3);
    EXPECT_EQ(player.y, 3);
    EXPECT_EQ(player.frame, 0);
    EXPECT_EQ(player.hp, 100);
    EXPECT_EQ(player.fg, 14);
    EXPECT_EQ(player.bg, 0);
    EXPECT_EQ(player.lastRest, 1234u);
    EXPECT_EQ(player.level, nullptr);
}

TEST_F(PlayerOnLevel, MovesStopAtEdgesAndWalls) {
    // Squares are column, then row. Only the 1 at column 1, row 0 blocks: right from 0, 0 and up
    // from 1, 1 both stay put, while the squares holding 3, 2, 6 and 4 are entered like floor.
    const struct {
        const char* name;
        std::int32_t x, y;
        int key;
        std::int32_t toX, toY;
    } cases[] = {
        {"up on row 0", 2, 0, console::keys::kUp, 2, 0},
        {"left on column 0", 0, 2, console::keys::kLeft, 0, 2},
        {"right on the last column", 3, 0, console::keys::kRight, 3, 0},
        {"down on the last row", 3, 2, console::keys::kDown, 3, 2},
        {"into a wall", 0, 0, console::keys::kRight, 0, 0},
        {"up into a wall", 1, 1, console::keys::kUp, 1, 1},
        {"onto a secret wall", 1, 1, console::keys::kLeft, 0, 1},
        {"onto a flame", 1, 1, console::keys::kRight, 2, 1},
        {"onto a medkit", 3, 0, console::keys::kDown, 3, 1},
        {"onto the exit", 1, 1, console::keys::kDown, 1, 2},
        {"floor up", 2, 1, console::keys::kUp, 2, 0},
        {"not a direction: 73", 1, 1, 73, 1, 1},
        {"not a direction: 0", 1, 1, 0, 1, 1},
        {"not a direction: 224", 1, 1, 224, 1, 1},
        {"lower-case m", 1, 1, 'm', 1, 1},
    };
    for (const auto& c : cases) {
        placeAt(c.x, c.y);
        player.move(c.key);
        EXPECT_EQ(player.x, c.toX) << c.name;
        EXPECT_EQ(player.y, c.toY) << c.name;
    }
}

// An edge stops only a step that leads further out. The rows are 0 to 2, so from row 9 down is
// refused and up gives 8. Squares outside are not solid, or the way back would be blocked.
TEST_F(PlayerOnLevel, APlayerOutsideTheGridWalksBackIn) {
    placeAt(-2, 1);
    player.move(console::keys::kRight);
    EXPECT_EQ(player.x, -1);
    player.move(console::keys::kRight);
    EXPECT_EQ(player.x, 0);
    placeAt(2, 9);
    player.move(console::keys::kDown);  // already beyond the last row
    EXPECT_EQ(player.y, 9);
    player.move(console::keys::kUp);
    EXPECT_EQ(player.y, 8);
    EXPECT_FALSE(level.isSolid(-1, 1));
    EXPECT_FALSE(level.isSolid(2, 9));
}

TEST(PlayerEffects, HitPointsAndColours) {
    // Burn takes 5 and does not stop at zero. Heal adds 50 up to a limit of 100: 80 becomes 100,
    // 30 becomes 80 and -10 becomes 40.
    const struct {
        const char* name;
        std::int32_t hp;
        TileEffect effect;
        std::int32_t hpAfter, fg, bg;
    } cases[] = {
        {"burn", 100, TileEffect::Burn, 95, 14, 0},
        {"burn at 3 goes below zero", 3, TileEffect::Burn, -2, 14, 0},
        {"heal at 80 is capped", 80, TileEffect::Heal, 100, 14, 0},
        {"heal at 30", 30, TileEffect::Heal, 80, 14, 0},
        {"heal at -10", -10, TileEffect::Heal, 40, 14, 0},
        {"hide", 50, TileEffect::Hide, 50, 8, 7},
        {"an unknown effect only resets the colours", 50, static_cast<TileEffect>(7), 50, 14, 0},
    };
    for (const auto& c : cases) {
        testconsole::reset();
        Player player;
        // Starting in the hidden colours makes the return to 14 on 0 visible, even for the unknown
        // effect.
        player.fg = 8;
        player.bg = 7;
        player.hp = c.hp;
        player.applyEffect(c.effect);
        EXPECT_EQ(player.hp, c.hpAfter) << c.name;
        EXPECT_EQ(player.fg, c.fg) << c.name;
        EXPECT_EQ(player.bg, c.bg) << c.name;
    }
}

TEST(PlayerEffects, HiddenColoursLastUntilAnotherEffect) {
    for (TileEffect next : {TileEffect::Rest, TileEffect::Burn, TileEffect::Heal}) {
        testconsole::reset();
        Player player;
        player.applyEffect(TileEffect::Hide);
        player.applyEffect(TileEffect::Hide);
        // The attribute is background × 16 + foreground: 7 × 16 + 8 = 120 when hidden, 0 × 16 + 14
        // = 14 otherwise. A second Hide changes nothing; it does not switch back.
        EXPECT_EQ(player.attribute(), 120);
        player.applyEffect(next);
        EXPECT_EQ(player.attribute(), 14);
    }
}

TEST(PlayerEffects, RestGainsAPointEveryFiveSeconds) {
    testconsole::reset(10000);
    Player player;  // lastRest 10000
    player.applyEffect(TileEffect::Rest);
    EXPECT_EQ(player.lastRest, 10000u);  // at 100: nothing, lastRest included
    testconsole::advance(6000);
    player.applyEffect(TileEffect::Rest);
    EXPECT_EQ(player.hp, 100);
    EXPECT_EQ(player.lastRest, 10000u);

    player.hp = 99;
    player.lastRest = testconsole::now();
    // One millisecond short of the five seconds gives nothing; the next makes exactly 5000, which
    // is enough.
    testconsole::advance(4999);
    player.applyEffect(TileEffect::Rest);
    EXPECT_EQ(player.hp, 99);
    testconsole::advance(1);
    player.applyEffect(TileEffect::Rest);
    EXPECT_EQ(player.hp, 100);
    EXPECT_EQ(player.lastRest, testconsole::now());

    // Long after the last gain, the first rest turn gains at once, only one point.
    player.hp = 50;
    // Twelve times the interval has passed, but a gain sets lastRest to the present, so the second
    // call finds no time elapsed.
    testconsole::advance(60000);
    player.applyEffect(TileEffect::Rest);
    player.applyEffect(TileEffect::Rest);
    EXPECT_EQ(player.hp, 51);
}

TEST(PlayerEffects, RestCountsElapsedTimeAcrossTheTickWrap) {
    // This is 4096 ms before the 32-bit count wraps, so lastRest + 5000 comes out as 904.
    // Comparing the clock with that sum would give a point after 2048 ms; unsigned subtraction
    // gives the true 2048, and later 2952 - lastRest = 7048.
    testconsole::reset(0xFFFFF000u);
    Player player;
    player.hp = 90;
    // 2048 ms later: lastRest + 5000 has wrapped past zero, but only the elapsed time counts.
    testconsole::advance(0x800);
    player.applyEffect(TileEffect::Rest);
    EXPECT_EQ(player.hp, 90);
    testconsole::advance(5000);  // the tick count itself has now wrapped
    player.applyEffect(TileEffect::Rest);
    EXPECT_EQ(player.hp, 91);
}

TEST(PlayerDraw, TwoFramesThreeRowsDownFromPos) {
    testconsole::reset();
    Player player;
    // draw() moves pos as it goes: Y ends on the last of the three rows, 3 + 2 = 5, and X is
    // unchanged.
    console::COORD pos{6, 3};
    console::setCursorPosition(pos);
    player.draw(console::screen(), pos);
    EXPECT_EQ(text(6, 3, 3), " 0>");
    EXPECT_EQ(text(6, 4, 3), "<| ");
    EXPECT_EQ(text(6, 5, 3), "' \\");
    EXPECT_EQ(attributeAt(6, 4), 14);
    EXPECT_EQ(pos.X, 6);
    EXPECT_EQ(pos.Y, 5);
    EXPECT_EQ(player.frame, 1);

    // The second call draws the mirrored figure. frame goes on to 2 instead of back to 0, so it
    // counts the draws.
    player.fg = 8;
    player.bg = 7;
    pos = {0, 10};
    console::setCursorPosition(pos);
    player.draw(console::screen(), pos);
    EXPECT_EQ(text(0, 10, 3), "<0 ");
    EXPECT_EQ(text(0, 11, 3), " |>");
    EXPECT_EQ(text(0, 12, 3), "/ '");
    EXPECT_EQ(attributeAt(2, 12), 120);
    EXPECT_EQ(player.frame, 2);
}
