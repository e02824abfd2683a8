// A name in the level list (or the list itself) may be a directory. It opens as a file stream
// on Linux but every read of it fails, and the file stream throws; found by the start-up fuzzer
// with a level list naming "/". The reader must take it as the end of the input, and the game
// takes a directory as a file that does not open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "console/keys.h"
#include "game/game.h"
#include "level/level.h"
#include "level/text_reader.h"
#include "player/player.h"
#include "support.h"

namespace keys = console::keys;

TEST(ReadError, AFieldReadFromADirectoryFailsTheReader) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    std::ifstream in("folder", std::ios::binary);
    TextReader reader(in);
    char field[kNumberFieldSize] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_FALSE(reader.read(field, kNumberFieldSize));
    EXPECT_TRUE(reader.failed());
    EXPECT_STREQ(field, "");
    EXPECT_FALSE(reader.read(field, kNumberFieldSize));
}

TEST(ReadError, ALevelThatIsADirectoryDoesNotOpenAndLoadsWithoutCells) {
    ScratchDir dir;
    testconsole::reset();
    std::filesystem::create_directory(dir.path() / "folder");
    dir.write(kLevelListFile, levelList({"folder", "folder", "folder"}));
    testconsole::key(keys::kEnter);
    testconsole::later(' ');  // for the pause after the message
    std::unique_ptr<Game> game;
    ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2) << screenDump();
    Level& level = game->level(0);
    EXPECT_EQ(level.width, 0);
    EXPECT_EQ(level.height, 0);
    EXPECT_EQ(level.tileAt(0, 0), nullptr);
    EXPECT_STREQ(game->currentCaption(), "");
    // The message's pause took the key scripted for it.
    EXPECT_EQ(testconsole::pending(), 0u);
    // Play goes on on the empty level.
    testconsole::key(keys::kEnter);
    EXPECT_EQ(runUntilEnd([&] { game->handleKey(console::keys::kRight); }), -2);
}

TEST(ReadError, ALevelListThatIsADirectoryDoesNotOpen) {
    ScratchDir dir;
    testconsole::reset();
    std::filesystem::create_directory(dir.path() / kLevelListFile);
    testconsole::later(' ');  // for the pause
    EXPECT_EQ(runUntilEnd([] { Game game; }), 1);
    EXPECT_EQ(row(1), "File didn't open");
}

// Whatever is not a regular file does not open, and opening it never waits: a FIFO without a
// writer, a device that never ends, a terminal. Each gives the message and the pause, then a
// level without cells.
TEST(ReadError, OnlyRegularFilesOpenAsLevels) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    const bool fifo = std::system("mkfifo fifo 2>/dev/null") == 0;
    std::vector<const char*> names = {"folder", "/dev/zero", "/dev/null", "/dev/tty", "missing"};
    if (fifo) names.push_back("fifo");
    for (const char* name : names) {
        testconsole::reset();
        Level level;
        Player player;
        testconsole::later(' ');
        const Caption caption = level.load({}, name, player);
        EXPECT_EQ(row(1), "File didn't open") << name;
        EXPECT_EQ(testconsole::pending(), 0u) << name;
        EXPECT_FALSE(level.hasCells()) << name;
        EXPECT_STREQ(caption.text, "") << name;
    }
    if (!fifo) GTEST_SKIP() << "mkfifo is not there: the FIFO was not tried";
}

TEST(ReadError, ALevelListThatIsAFifoDoesNotOpen) {
    ScratchDir dir;
    if (std::system("mkfifo initialator.txt 2>/dev/null") != 0) GTEST_SKIP() << "no mkfifo";
    testconsole::reset();
    testconsole::later(' ');
    EXPECT_EQ(runUntilEnd([] { Game game; }), 1);
    EXPECT_EQ(row(1), "File didn't open");
}
