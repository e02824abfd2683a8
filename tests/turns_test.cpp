/*
 * Plays scripted keys and idle stretches against a test console and checks how many turns the game
 * takes and where the player ends up. The fixture writes a level made of flames, builds a Game on
 * it, queues a script and runs the turn loop until the script has been played. The Game is built
 * before most scripts are queued, because its start takes a key from the same queue. Console and
 * clock are state outside the fixture, so every scenario begins from a reset.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/keys.h"
#include "game/game.h"
#include "support.h"

namespace keys = console::keys;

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

    // The Enter has to be queued before the Game is built, as the constructor takes it from the
    // script. Keys queued after this call are left for play().
    void startGame() {
        testconsole::key(keys::kEnter);
        ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2);
    }

    // Plays the script queued so far to its end.
    void play() { ASSERT_EQ(runUntilEnd([&] { runTurnLoop(*game); }), -1) << screenDump(); }

    // Holds only while flames are the sole thing that changes hit points: 90 left gives (100 - 90)
    // / 5 = 2 turns.
    int turns() const { return (100 - game->currentPlayer().hp) / 5; }

    // Declared before game, so the Game is destroyed before the directory object is.
    ScratchDir dir;
    std::unique_ptr<Game> game;
};

struct Step {
    int key;                // a key code, or
    std::uint32_t ms = 0;   // with key kIdle, a stretch without keys
};
// Must differ from every key value a script uses, including the -1 that stands for a failing key
// reader.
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

// The keypad prefix costs a turn of its own and the extended prefix does not, so keypad 6 takes
// two turns yet moves one square. Rows with an idle stretch show that a key holds the game: after
// a lower-case p, 3000 ms pass without a turn and the M makes the only one, where a running count
// would have given four.
TEST_F(Turns, TheKeyTable) {
    const struct {
        const char* pressed;
        std::vector<Step> steps;
        int turns, dx, dy;
    } cases[] = {
        {"cursor right", {{keys::kPrefixExtended}, {keys::kRight}}, 1, 1, 0},
        {"cursor up", {{keys::kPrefixExtended}, {keys::kUp}}, 1, 0, -1},
        {"cursor left", {{keys::kPrefixExtended}, {keys::kLeft}}, 1, -1, 0},
        {"cursor down", {{keys::kPrefixExtended}, {keys::kDown}}, 1, 0, 1},
        {"capital M", {{'M'}}, 1, 1, 0},
        {"capital H", {{'H'}}, 1, 0, -1},
        {"capital K", {{'K'}}, 1, -1, 0},
        {"capital P", {{'P'}}, 1, 0, 1},
        {"keypad 6, Num Lock off", {{keys::kPrefixKeypad}, {keys::kRight}}, 2, 1, 0},
        {"keypad 8, Num Lock off", {{keys::kPrefixKeypad}, {keys::kUp}}, 2, 0, -1},
        {"Space", {{' '}}, 1, 0, 0},
        {"Enter", {{keys::kEnter}}, 1, 0, 0},
        {"Esc", {{keys::kEscape}}, 1, 0, 0},
        {"Backspace", {{keys::kBackspace}}, 1, 0, 0},
        {"Tab", {{keys::kTab}}, 1, 0, 0},
        {"a digit", {{'7'}}, 1, 0, 0},
        {"Ctrl-S", {{keys::kCtrlS}}, 1, 0, 0},
        {"Ctrl-Q", {{keys::kCtrlQ}}, 1, 0, 0},
        {"Ctrl-\\", {{28}}, 1, 0, 0},
        {"another capital", {{'A'}}, 1, 0, 0},
        {"lower-case a", {{'a'}}, 1, 0, 0},
        {"lower-case d, code 100", {{'d'}}, 1, 0, 0},
        {"lower-case m moves nothing and holds", {{'m'}, {kIdle, 5000}, {' '}}, 1, 0, 0},
        {"lower-case e holds the game", {{'e'}, {kIdle, 5000}, {' '}}, 1, 0, 0},
        {"lower-case p holds the game", {{'p'}, {kIdle, 3000}, {'M'}}, 1, 1, 0},
        {"a character above 127", {{233}, {kIdle, 3000}, {' '}}, 1, 0, 0},
        {"F1", {{keys::kPrefixKeypad}, {keys::kF1}}, 2, 0, 0},
        {"F10", {{keys::kPrefixKeypad}, {keys::kF1 + 9}}, 2, 0, 0},
        {"Ctrl with cursor right",
         {{keys::kPrefixExtended}, {keys::kCtrlRight}, {kIdle, 3000}, {' '}},
         1,
         0,
         0},
        {"Ctrl with cursor up",
         {{keys::kPrefixExtended}, {keys::kCtrlUp}, {kIdle, 3000}, {' '}},
         1,
         0,
         0},
        {"Alt with cursor right",
         {{keys::kPrefixKeypad}, {keys::kAltRight}, {kIdle, 3000}, {' '}},
         2,
         0,
         0},
        {"Alt with cursor down",
         {{keys::kPrefixKeypad}, {keys::kAltDown}, {kIdle, 3000}, {' '}},
         2,
         0,
         0},
        {"the key reader failing", {{-1}}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // SetUp reset the console once for the whole test; each row needs its own reset so that
        // time and keys from the row before do not carry over.
        testconsole::reset();
        startGame();
        queue(c.steps);
        play();
        EXPECT_EQ(turns(), c.turns) << c.pressed;
        EXPECT_EQ(game->currentPlayer().x, 3 + c.dx) << c.pressed;
        EXPECT_EQ(game->currentPlayer().y, 3 + c.dy) << c.pressed;
    }
}

// The limits lie on both sides of a full second: 999 ms gives nothing, 1000 ms gives a turn, and
// 1999 ms still gives just one.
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

// The space at 900 ms makes one turn. Had the count gone on from before it, a timed turn would
// follow 100 ms later and the 999 ms case would show two turns instead of one.
TEST_F(Turns, AKeyRestartsTheCount) {
    for (auto [idleAfter, expected] : {std::pair{999u, 1}, std::pair{1000u, 2}}) {
        testconsole::reset();
        startGame();
        queue({{kIdle, 900}, {32}, {kIdle, idleAfter}});
        play();
        EXPECT_EQ(turns(), expected) << idleAfter;
    }
}

// Both keys are queued before the Game is built, which is why startGame() is not used. The Enter
// goes to the start and the space stays waiting, so its turn comes with the clock still at 3000.
TEST_F(Turns, AKeyPressedDuringTheLevelScreenMakesTheFirstTurnAtOnce) {
    testconsole::keys({keys::kEnter, ' '});
    ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2);
    play();
    EXPECT_EQ(turns(), 1);
    EXPECT_EQ(testconsole::now(), 3000u);
}

// The second key must not release the hold either. Without a hold, the 20 seconds would make 20
// turns and burn all 100 hit points.
TEST_F(Turns, AHeldGameMakesNoTimedTurns) {
    startGame();
    queue({{'z'}, {kIdle, 10000}, {'q'}, {kIdle, 10000}});
    play();
    EXPECT_EQ(turns(), 0);
    EXPECT_EQ(text(29, 10, 7), "Level 1");
}

TEST_F(Turns, TimedTurnsSurviveTheTickWrap) {
    // The clock starts 4096 ms before the 32-bit wrap. The level screen takes 3000 of them, so the
    // wrap falls 1096 ms into the idle stretch, between the first and the second timed turn.
    testconsole::reset(0xFFFFF000u);
    startGame();
    testconsole::idle(5000);
    play();
    EXPECT_EQ(turns(), 5);
}
