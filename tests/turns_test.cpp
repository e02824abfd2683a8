#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "support.h"

namespace {

// Every square a flame: each turn costs 5 hit points wherever the player goes, so the turns a
// script makes can be counted from the hit points.
class Turns : public ::testing::Test {
protected:
    void SetUp() override {
        testconsole::reset();
        dir.write("flames.txt", levelFile(7, 7, std::string(49, '2'), 3, 3, "Hot"));
        dir.write(kLevelListFile, levelList({"flames.txt", "flames.txt", "flames.txt"}));
    }

    void startGame() {
        testconsole::key(13);
        ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2);
    }

    // Plays the script queued so far to its end.
    void play() { ASSERT_EQ(runUntilEnd([&] { runTurnLoop(*game); }), -1) << screenDump(); }

    int turns() const { return (100 - game->currentPlayer().hp) / 5; }

    ScratchDir dir;
    std::unique_ptr<Game> game;
};

struct Step {
    int key;                // a key code, or
    std::uint32_t ms = 0;   // with key kIdle, a stretch without keys
};
constexpr int kIdle = -1000;

void queue(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        if (s.key == kIdle)
            testconsole::idle(s.ms);
        else
            testconsole::key(s.key);
    }
}

}  // namespace

TEST_F(Turns, TheKeyTable) {
    const struct {
        const char* pressed;
        std::vector<Step> steps;
        int turns, dx, dy;
    } cases[] = {
        {"cursor right", {{224}, {77}}, 1, 1, 0},
        {"cursor up", {{224}, {72}}, 1, 0, -1},
        {"cursor left", {{224}, {75}}, 1, -1, 0},
        {"cursor down", {{224}, {80}}, 1, 0, 1},
        {"capital M", {{'M'}}, 1, 1, 0},
        {"capital H", {{'H'}}, 1, 0, -1},
        {"capital K", {{'K'}}, 1, -1, 0},
        {"capital P", {{'P'}}, 1, 0, 1},
        {"keypad 6, Num Lock off", {{0}, {77}}, 2, 1, 0},
        {"keypad 8, Num Lock off", {{0}, {72}}, 2, 0, -1},
        {"Space", {{32}}, 1, 0, 0},
        {"Enter", {{13}}, 1, 0, 0},
        {"Esc", {{27}}, 1, 0, 0},
        {"Backspace", {{8}}, 1, 0, 0},
        {"Tab", {{9}}, 1, 0, 0},
        {"a digit", {{'7'}}, 1, 0, 0},
        {"Ctrl-S", {{19}}, 1, 0, 0},
        {"Ctrl-Q", {{17}}, 1, 0, 0},
        {"Ctrl-\\", {{28}}, 1, 0, 0},
        {"another capital", {{'A'}}, 1, 0, 0},
        {"lower-case a", {{'a'}}, 1, 0, 0},
        {"lower-case d, code 100", {{'d'}}, 1, 0, 0},
        {"lower-case m moves nothing and holds", {{'m'}, {kIdle, 5000}, {32}}, 1, 0, 0},
        {"lower-case e holds the game", {{'e'}, {kIdle, 5000}, {32}}, 1, 0, 0},
        {"lower-case p holds the game", {{'p'}, {kIdle, 3000}, {'M'}}, 1, 1, 0},
        {"a character above 127", {{233}, {kIdle, 3000}, {32}}, 1, 0, 0},
        {"F1", {{0}, {59}}, 2, 0, 0},
        {"F10", {{0}, {68}}, 2, 0, 0},
        {"Ctrl with cursor right", {{224}, {116}, {kIdle, 3000}, {32}}, 1, 0, 0},
        {"Ctrl with cursor up", {{224}, {141}, {kIdle, 3000}, {32}}, 1, 0, 0},
        {"Alt with cursor right", {{0}, {157}, {kIdle, 3000}, {32}}, 2, 0, 0},
        {"Alt with cursor down", {{0}, {160}, {kIdle, 3000}, {32}}, 2, 0, 0},
        {"the key reader failing", {{-1}}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        testconsole::reset();
        startGame();
        queue(c.steps);
        play();
        EXPECT_EQ(turns(), c.turns) << c.pressed;
        EXPECT_EQ(game->currentPlayer().x, 3 + c.dx) << c.pressed;
        EXPECT_EQ(game->currentPlayer().y, 3 + c.dy) << c.pressed;
    }
}

TEST_F(Turns, WithoutKeysATurnComesEverySecond) {
    const struct {
        std::uint32_t idle;
        int turns;
    } cases[] = {{999, 0}, {1000, 1}, {1999, 1}, {4000, 4}};
    for (const auto& c : cases) {
        testconsole::reset();
        startGame();
        EXPECT_EQ(testconsole::now(), 3000u);  // the level screen has been shown
        testconsole::idle(c.idle);
        play();
        EXPECT_EQ(turns(), c.turns) << c.idle;
        if (c.turns == 0)
            EXPECT_EQ(text(29, 10, 7), "Level 1");  // the level screen stays until the first turn
        else
            EXPECT_EQ(text(40, 5, 4), "HP: ") << c.idle;
    }
}

TEST_F(Turns, AKeyRestartsTheCount) {
    for (auto [idleAfter, expected] : {std::pair{999u, 1}, std::pair{1000u, 2}}) {
        testconsole::reset();
        startGame();
        queue({{kIdle, 900}, {32}, {kIdle, idleAfter}});
        play();
        EXPECT_EQ(turns(), expected) << idleAfter;
    }
}

TEST_F(Turns, AKeyPressedDuringTheLevelScreenMakesTheFirstTurnAtOnce) {
    testconsole::keys({13, 32});
    ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2);
    play();
    EXPECT_EQ(turns(), 1);
    EXPECT_EQ(testconsole::now(), 3000u);
}

TEST_F(Turns, AHeldGameMakesNoTimedTurns) {
    startGame();
    queue({{'z'}, {kIdle, 10000}, {'q'}, {kIdle, 10000}});
    play();
    EXPECT_EQ(turns(), 0);
    EXPECT_EQ(text(29, 10, 7), "Level 1");
}

TEST_F(Turns, TimedTurnsSurviveTheTickWrap) {
    testconsole::reset(0xFFFFF000u);
    startGame();
    testconsole::idle(5000);
    play();
    EXPECT_EQ(turns(), 5);
}
