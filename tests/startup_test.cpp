/*
 * Drives the Game constructor through start-up with scripted keys and checks what the virtual
 * screen shows, which level is chosen and how start-up ended. The fixture first resets the console
 * and writes three level files and their list into a scratch directory; a test then queues its
 * keys, runs the constructor under runUntilEnd and reads the screen that is left. A result of -2
 * means the constructor returned, -1 that it was still waiting when the keys ran out, and another
 * value is the trapped exit code. Tests that start up more than once reset the console in between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/keys.h"
#include "game/game.h"
#include "support.h"

namespace keys = console::keys;

namespace {

// Three small levels, each with its number in the caption.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        testconsole::reset();
        for (int i = 1; i <= 3; ++i)
            dir.write("level" + std::to_string(i) + ".txt",
                      levelFile(4, 4, "0000000000000004", 1, 1, "Caption " + std::to_string(i)));
        dir.write(kLevelListFile, levelList({"level1.txt", "level2.txt", "level3.txt"}));
    }

    // Types the password line and starts the game; the exit code if start-up ended the process.
    int start(const std::string& password) {
        // The keys must be queued before the constructor runs, since it reads them itself.
        testconsole::type(password);
        testconsole::key(keys::kEnter);
        // game is assigned only when the constructor returns; if it throws, the old pointer stays.
        // Callers therefore assert -2 before they use game.
        return runUntilEnd([&] { game = std::make_unique<Game>(); });
    }

    // Declared before game, so the game is destroyed first, while its directory object still
    // exists.
    ScratchDir dir;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST_F(StartUp, ThePromptIsAtRowZeroInYellow) {
    EXPECT_EQ(runUntilEnd([] { Game game; }), -1);  // waits for the password line
    EXPECT_EQ(row(0), "Enter password, or hit enter to start a new game:");
    EXPECT_EQ(attributeAt(0, 0), 14);
    EXPECT_EQ(attributeAt(70, 24), 14);  // the whole screen was cleared in yellow on black
    // row() drops trailing blanks, so only the cursor proves the blank after the colon: the text
    // ends at column 48 and the cursor stands at 50.
    EXPECT_EQ(testconsole::screen().cursor().X,
              std::string_view("Enter password, or hit enter to start a new game: ").size());
    EXPECT_EQ(testconsole::screen().cursor().Y, 0);
}

TEST_F(StartUp, TheTypedLineEchoesAndBackspaceEdits) {
    testconsole::type("wrxn");
    // Two backspaces cut "wrxn" to "wr", and the new letters make it "wren". Without Enter the run
    // ends at the prompt.
    testconsole::keys({keys::kBackspace, keys::kBackspace, 'e', 'n'});
    EXPECT_EQ(runUntilEnd([] { Game game; }), -1);
    EXPECT_EQ(row(0), "Enter password, or hit enter to start a new game: wren");

    testconsole::reset();
    testconsole::type("wrxn");
    testconsole::keys({keys::kBackspace, keys::kBackspace, 'e', 'n', keys::kEnter});
    ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2);
    // The edited line, not the keys as typed, is what gets matched: "wren" is index 2, the third
    // level.
    EXPECT_EQ(game->currentLevelIndex(), 2);
}

TEST_F(StartUp, PasswordsChooseTheStartLevel) {
    // A password matches when the line begins with it, in the same case: "opalescent!" counts as
    // "opal", but "opa" is too short and " opal" starts with a blank. Without a match the start is
    // index 0.
    const struct {
        const char* line;
        int level;
    } cases[] = {
        {"", 0},          {"opal", 1},  {"opalescent!", 1}, {"opal123", 1},
        {"OPAL", 0},      {"opa", 0},   {" opal", 0},       {"wren", 2},
        {"wrenwrenwren", 2}, {"xwren", 0}, {"Wren", 0},
    };
    for (const auto& c : cases) {
        testconsole::reset();
        game.reset();
        ASSERT_EQ(start(c.line), -2) << c.line;
        EXPECT_EQ(game->currentLevelIndex(), c.level) << c.line;
        EXPECT_EQ(row(10), "                             Level " + std::to_string(c.level + 1))
            << c.line;
        EXPECT_EQ(row(12), "       Caption " + std::to_string(c.level + 1)) << c.line;
    }
}

TEST_F(StartUp, TheStartFormOfTheLevelScreen) {
    ASSERT_EQ(start(""), -2);
    EXPECT_EQ(text(29, 10, 7), "Level 1");
    EXPECT_EQ(text(7, 12, 9), "Caption 1");
    EXPECT_EQ(row(8), "");
    for (int r : {0, 9, 11, 13, 24}) EXPECT_EQ(row(r), "") << r;
    EXPECT_EQ(attributeAt(29, 10), 14);
    EXPECT_EQ(attributeAt(7, 12), 14);
    // It stays for three seconds and then the game goes on to its turns.
    EXPECT_EQ(testconsole::now(), 3000u);
    EXPECT_STREQ(game->currentCaption(), "Caption 1");
    EXPECT_EQ(game->currentPlayer().x, 1);
}

TEST_F(StartUp, APasswordBeyondTheListStartsAtLevelOne) {
    // "wren" asks for index 2, but a list of two ends at index 1, so the start falls back to 0,
    // not to the last level.
    for (auto [count, password] :
         {std::pair{2, "wren"}, std::pair{1, "opal"}, std::pair{1, "wren"}}) {
        testconsole::reset();
        game.reset();
        dir.write(kLevelListFile, count == 1 ? levelList({"level1.txt"})
                                             : levelList({"level1.txt", "level2.txt"}));
        ASSERT_EQ(start(password), -2) << password;
        EXPECT_EQ(game->currentLevelIndex(), 0) << count << " " << password;
    }
}

TEST_F(StartUp, AMissingLevelListEndsWithCodeOne) {
    std::filesystem::remove(dir.path() / kLevelListFile);
    testconsole::later(' ');  // for the pause
    EXPECT_EQ(runUntilEnd([] { Game game; }), 1);
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(row(1), "File didn't open");
    EXPECT_EQ(row(2), "Press any key to continue . . .");
    // The list is checked before the prompt is drawn, so a failure here never asks for a password.
    EXPECT_EQ(screenDump().find("Enter password"), std::string::npos);
    EXPECT_EQ(testconsole::pending(), 0u);
}

TEST_F(StartUp, ALevelListWithoutLevelsEndsWithCodeOne) {
    // A count that is zero, negative, not a number or absent is refused, even when a name follows
    // it.
    for (const char* list : {"0\nlevel1.txt\n", "-3\n", "three\nlevel1.txt\n", ""}) {
        testconsole::reset();
        dir.write(kLevelListFile, list);
        testconsole::later(' ');
        EXPECT_EQ(runUntilEnd([] { Game game; }), 1) << list;
        EXPECT_EQ(row(1), "The level list names no levels") << list;
    }
}

TEST_F(StartUp, ListsWithCrLfOrOddLinesRead) {
    dir.write(kLevelListFile, "3\r\nlevel1.txt\r\nlevel2.txt\r\nlevel3.txt\r\n");
    ASSERT_EQ(start("wren"), -2);
    EXPECT_EQ(row(12), "       Caption 3");

    // A name of 19 characters keeps its first 18.
    testconsole::reset();
    game.reset();
    dir.write("abcdefghijklmnopqr", levelFile(4, 4, "0000000000000004", 1, 1, "Long name"));
    // No file has the 19-character name, so the caption shows that the cut name was opened.
    dir.write(kLevelListFile, "3\nabcdefghijklmnopqrs\nlevel2.txt\nlevel3.txt\n");
    ASSERT_EQ(start(""), -2);
    EXPECT_STREQ(game->currentCaption(), "Long name");

    // A count of five digits: 1234 levels, every name empty, so level 1 does not open.
    testconsole::reset();
    game.reset();
    dir.write(kLevelListFile, "12345\nlevel1.txt\n");
    // start() has no room for a further key, and the one for the pause must also be queued before
    // the constructor runs.
    testconsole::type("\r");
    testconsole::later(' ');  // the pause after "File didn't open"
    // Unlike a missing list, a level file that does not open does not end the process: the level
    // keeps width 0 and an empty caption.
    ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2);
    EXPECT_EQ(game->levelTotal(), 1234);
    EXPECT_EQ(game->level(0).width, 0);
    EXPECT_EQ(row(10), "                             Level 1");
    EXPECT_EQ(row(12), "");
}
