#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "console/keys.h"
#include "game/game.h"
#include "support.h"
#include "system/child.h"

namespace keys = console::keys;

namespace {

// Levels of one row: start, a flame, the exit. Two steps right complete a level for 5 hit points.
class Progression : public ::testing::Test {
protected:
    void SetUp() override {
        testconsole::reset();
        for (int i = 1; i <= 4; ++i)
            dir.write("level" + std::to_string(i) + ".txt",
                      levelFile(3, 1, "024", 0, 0, "Caption " + std::to_string(i)));
        list({"level1.txt", "level2.txt", "level3.txt"});
    }

    void list(std::initializer_list<const char*> names) {
        dir.write(kLevelListFile, levelList(names));
    }

    void startGame(const char* password = "") {
        testconsole::type(password);
        testconsole::key(keys::kEnter);
        ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2);
    }

    // Plays the queued keys; the exit code, or -1 when the script ran out.
    int play() { return runUntilEnd([&] { runTurnLoop(*game); }); }

    void completeLevel() { testconsole::keys({'M', 'M'}); }

    ScratchDir dir;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST_F(Progression, CompletingLevelsShowsTheNextPassword) {
    startGame();
    const struct {
        const char* password;
        int level;
    } next[] = {{"opal", 2}, {"wren", 3}};
    for (const auto& n : next) {
        completeLevel();
        ASSERT_EQ(play(), -1);
        EXPECT_EQ(game->currentLevelIndex(), n.level - 1);
        EXPECT_EQ(text(22, 8, 10), "Way to go!") << screenDump();
        EXPECT_EQ(row(10), std::string("                 Password: ") + n.password);
        EXPECT_EQ(row(12), "                             Level " + std::to_string(n.level));
        EXPECT_EQ(row(14), "       Caption " + std::to_string(n.level));
        EXPECT_EQ(attributeAt(17, 10), 14);
    }
}

TEST_F(Progression, HitPointsCarryOver) {
    startGame();
    completeLevel();
    ASSERT_EQ(play(), -1);
    EXPECT_EQ(game->currentPlayer().hp, 95);
    EXPECT_EQ(game->currentPlayer().x, 0);
    testconsole::key(' ');  // the first turn on level 2 rests: more than 5 s since the last gain
    ASSERT_EQ(play(), -1);
    EXPECT_EQ(text(40, 5, 6), "HP: 96");
}

TEST_F(Progression, LevelsAfterTheThirdHaveNoPassword) {
    list({"level1.txt", "level2.txt", "level3.txt", "level4.txt"});
    startGame("wren");
    completeLevel();
    ASSERT_EQ(play(), -1);
    EXPECT_EQ(row(10), "                 Password:");
    EXPECT_EQ(row(12), "                             Level 4");
}

TEST_F(Progression, AMissingNextLevelFileShowsTheMessageThenItsScreen) {
    list({"level1.txt", "nowhere.txt", "level3.txt"});
    startGame();
    completeLevel();
    testconsole::later(' ');  // for the pause
    ASSERT_EQ(play(), -1);
    EXPECT_EQ(row(10), "                 Password: opal");
    EXPECT_EQ(row(14), "");
    EXPECT_EQ(game->level(1).width, 0);
}

namespace {

const char* const kVictory[] = {
    R"(    _    _                 _              _               _    )",
    R"(    \\  //  ___   _  _     \\            //   O          | |     )",
    R"(     \\//  // \\  \||/      \\    /\    //    _          | | )",
    R"(      //   || ||  ||||       \\  //\\  //    | |   ||/\  |_|    )",
    R"(     //    || ||  |\/|        \\//  \\//     | |   ||/\\  _      )",
    R"(    //     \\_//  \__/         \/    \/      | |   || || |_|    )",
};

const char* const kGameOver[] = {
    R"(       __)",
    R"(     //__\           _  _   ___      __   _      _  ___   ___)",
    R"(    //  _     /\    / \/ \ /___/    //\\  \\    // /___/ /   \)",
    R"(    || |_\   /  \   |/\/\| |__     //  \\  \\  //  |___  | O /)",
    "     \\\\__|| /    \\  ||  || |___    \\\\  //   \\\\//   |___  ||\u00AF\\",
    R"(      \__/ / _/\_ \ |_\/_| \___\    \\//     \/    \___\ |/ \\)",
};

std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

TEST_F(Progression, TheLastLevelEndsWithYouWin) {
    for (const char* password : {"", "wren"}) {
        testconsole::reset();
        startGame(password);
        const int levelsToGo = password[0] == '\0' ? 3 : 1;
        for (int i = 0; i < levelsToGo; ++i) completeLevel();
        testconsole::later(' ');  // for the pause
        ASSERT_EQ(play(), 0) << password;
        for (int r = 0; r < 6; ++r) {
            EXPECT_EQ(row(r), rtrim(kVictory[r])) << password << " row " << r;
        }
        EXPECT_EQ(text(0, 6, 66), std::string(66, ' '));
        EXPECT_EQ(row(7), "Press any key to continue . . .");
        EXPECT_EQ(attributeAt(4, 1), 14);
        EXPECT_EQ(testconsole::pending(), 0u);
    }
}

TEST_F(Progression, ASingleLevelListEndsWithYouWin) {
    list({"level1.txt"});
    startGame();
    completeLevel();
    testconsole::later(' ');
    ASSERT_EQ(play(), 0);
    EXPECT_EQ(row(0), rtrim(kVictory[0]));
}

TEST_F(Progression, RunningOutOfHitPointsEndsWithGameOver) {
    startGame();
    game->currentPlayer().hp = 5;
    testconsole::key('M');
    testconsole::later(' ');  // onto the flame; then a key for the pause
    ASSERT_EQ(play(), 0);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(row(r), kGameOver[r]) << "row " << r;
    EXPECT_EQ(testconsole::screen().cell(59, 4).ch, U'\u00AF');
    EXPECT_EQ(row(6), "");  // the blank line before the prompt
    EXPECT_EQ(row(7), "Press any key to continue . . .");
    EXPECT_EQ(attributeAt(7, 0), 14);
}

TEST_F(Progression, DyingOnTheExitIsGameOver) {
    dir.write("level1.txt", levelFile(3, 1, "024", 1, 0, "On fire"));
    startGame();
    game->currentPlayer().hp = 0;
    testconsole::key('M');
    testconsole::later(' ');  // onto the exit with no hit points; a key for the pause
    ASSERT_EQ(play(), 0);
    EXPECT_EQ(row(1), kGameOver[1]);
}

// The banner's pause is the shell's: it reads the keyboard afresh, so the second code of the key
// that ended the game and keys typed ahead never answer it.
TEST_F(Progression, TheBannersPauseWaitsForAKeyPressedAfterItBegan) {
    const struct {
        const char* name;
        std::initializer_list<int> killing;  // the codes of the key that makes the last turn
    } cases[] = {
        {"F1: its first code makes the turn, the second is held", {keys::kPrefixKeypad, keys::kF1}},
        {"keypad right with Num Lock off: the prefix, then the direction",
         {keys::kPrefixKeypad, keys::kRight}},
        {"Space, then keys typed ahead", {' ', 'M', ' ', keys::kEnter}},
    };
    for (const auto& c : cases) {
        SetUp();
        dir.write("level1.txt", levelFile(3, 1, "224", 0, 0, "On fire"));
        startGame();
        game->currentPlayer().hp = 5;
        testconsole::keys(c.killing);
        const int droppedBefore = testconsole::dropped();
        EXPECT_EQ(play(), -1) << c.name;  // the pause is still waiting
        EXPECT_EQ(row(0), kGameOver[0]) << c.name;
        EXPECT_EQ(row(7), "Press any key to continue . . .") << c.name;
        EXPECT_EQ(testconsole::dropped() - droppedBefore, static_cast<int>(c.killing.size()) - 1)
            << c.name;

        // A key pressed after the pause began ends the game; F1 as that key ends it too.
        testconsole::later(keys::kPrefixKeypad);
        testconsole::key(keys::kF1);
        EXPECT_EQ(runUntilEnd([] { console::pause(); }), -2) << c.name;
        EXPECT_EQ(testconsole::pending(), 0u) << c.name;
    }
}

TEST_F(Progression, TheMessagesPauseWaitsForAKeyPressedAfterItBegan) {
    // Level 1 starts on its exit, so F1's first code makes the completing turn; its second code
    // is held when level 2's file turns out not to open.
    dir.write("level1.txt", levelFile(2, 1, "40", 0, 0, "Out at once"));
    list({"level1.txt", "missing.txt", "level3.txt"});
    startGame();
    testconsole::keys({keys::kPrefixKeypad, keys::kF1});
    EXPECT_EQ(play(), -1);
    EXPECT_EQ(row(6), "File didn't open") << screenDump();
    EXPECT_EQ(row(7), "Press any key to continue . . .");
    EXPECT_EQ(testconsole::dropped(), 1);
    EXPECT_EQ(game->currentLevelIndex(), 1);

    // A key pressed after the pause began answers it, and the level screen follows.
    testconsole::reset();
    startGame();
    testconsole::keys({keys::kPrefixKeypad, keys::kF1});
    testconsole::later(' ');
    EXPECT_EQ(play(), -1);
    EXPECT_EQ(text(22, 8, 10), "Way to go!") << screenDump();
    EXPECT_EQ(testconsole::dropped(), 1);
}

TEST_F(Progression, OnlyTheCurrentLevelHoldsItsGrid) {
    startGame();
    EXPECT_NE(game->level(0).tiles, nullptr);
    completeLevel();
    ASSERT_EQ(play(), -1);
    ASSERT_EQ(game->currentLevelIndex(), 1);
    EXPECT_EQ(game->level(0).tiles, nullptr);
    EXPECT_FALSE(game->level(0).hasCells());
    EXPECT_EQ(game->level(0).tileAt(0, 0), nullptr);
    EXPECT_NE(game->level(1).tiles, nullptr);
    EXPECT_EQ(game->level(2).tiles, nullptr);  // not reached yet
}

// A program that runs the game without seeing its screen learns which banner ended it from the
// file LABYRINTH_ENDING_FILE names; without it nothing is written. The game only makes the file
// new: one that is there (another program's, or a link) is left as it was.
TEST_F(Progression, TheEndingIsToldToTheFileTheEnvironmentNames) {
    const struct {
        const char* level;
        int hp;
        const char* before;  // what is at the name before the game, or nullptr for nothing
        const char* ending;
    } cases[] = {{"024", 100, nullptr, "won\n"},
                 {"224", 5, nullptr, "game over\n"},
                 {"024", 100, "someone's file\n", "someone's file\n"}};
    for (const auto& c : cases) {
        SetUp();
        list({"level1.txt"});
        dir.write("level1.txt", levelFile(3, 1, c.level, 0, 0, "One"));
        const std::string file = (dir.path() / "ending").string();
        std::filesystem::remove(file);
        if (c.before != nullptr) dir.write("ending", c.before);
        sys::setEnvironment("LABYRINTH_ENDING_FILE", file);
        startGame();
        game->currentPlayer().hp = c.hp;
        completeLevel();
        testconsole::later(' ');
        EXPECT_EQ(play(), 0) << c.ending;
        sys::setEnvironment("LABYRINTH_ENDING_FILE", "");
        std::ifstream in(file, std::ios::binary);
        const std::string written{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(written, c.ending);
    }
}
