// The game in words for a screen reader: what the game announces as it is played, and what it
// says, when asked, about the squares around the player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keys.h"
#include "game/game.h"
#include "support.h"

namespace keys = console::keys;

namespace {

class SpokenWords : public ::testing::Test {
protected:
    void SetUp() override { testconsole::reset(); }

    // A list of the given levels, and a game started on the first one.
    void startGame(const std::vector<std::string>& levels) {
        std::string list = std::to_string(levels.size()) + "\n";
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::string name = "level" + std::to_string(i + 1) + ".txt";
            dir.write(name, levels[i]);
            list += name + "\n";
        }
        dir.write(kLevelListFile, list);
        testconsole::key(keys::kEnter);
        ASSERT_EQ(runUntilEnd([&] { game = std::make_unique<Game>(); }), -2);
    }
    int play() {
        return runUntilEnd([&] { runTurnLoop(*game); });
    }

    // What was announced from the given index on.
    std::vector<std::string> saidSince(std::size_t from) {
        const std::vector<std::string> all = testconsole::announcements();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }

    ScratchDir dir;
    std::unique_ptr<Game> game;
};

}  // namespace

TEST_F(SpokenWords, AGameIsToldFromThePromptToTheWin) {
    startGame({levelFile(4, 1, "0624", 0, 0, "First"), levelFile(3, 1, "034", 0, 0, "Second")});
    EXPECT_EQ(saidSince(0),
              (std::vector<std::string>{"Enter password, or hit enter to start a new game.",
                                        "Level 1: First."}));
    // A medkit at full health changes no hit points; a flame does; a plain turn says nothing.
    testconsole::keys({'M', ' ', 'M', ' ', 'M'});
    ASSERT_EQ(play(), -1);
    EXPECT_EQ(saidSince(2),
              (std::vector<std::string>{"Stepped onto a medkit.", "Stepped onto a flame. HP: 95.",
                                        "HP: 90.", "Reached the exit.",
                                        "Way to go! Password: opal. Level 2: Second."}));
    // The exit is a resting square, and over 5 s have passed since a point last came back.
    testconsole::keys({'M', 'M'});
    testconsole::later(keys::kEnter);
    ASSERT_EQ(play(), 0);
    EXPECT_EQ(saidSince(7), (std::vector<std::string>{"Stepped into a secret wall: hidden.",
                                                      "Reached the exit. HP: 91.",
                                                      "YOU WIN. Press any key to continue."}));
}

TEST_F(SpokenWords, DyingIsTold) {
    startGame({levelFile(2, 1, "02", 0, 0, "Hot"), levelFile(1, 1, "4", 0, 0, "B"),
               levelFile(1, 1, "4", 0, 0, "C")});
    for (int i = 0; i < 20; ++i) testconsole::key(i == 0 ? 'M' : ' ');
    testconsole::later(keys::kEnter);
    ASSERT_EQ(play(), 0);
    const std::vector<std::string> said = testconsole::announcements();
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2], "HP: 0.");
    EXPECT_EQ(said.back(), "GAME OVER. Press any key to continue.");
}

TEST_F(SpokenWords, AskingWhatIsAroundTakesNoTurn) {
    const struct {
        const char* name;
        int width, height;
        const char* map;
        int x, y;
        const char* words;
    } cases[] = {
        {"every kind of neighbour, a secret wall named as it looks", 4, 3, "030020140600", 1, 1,
         "Up: wall. Down: medkit. Left: flame. Right: wall. The exit is 2 right. HP: 100."},
        {"a corner: the grid's edges", 4, 3, "030020140600", 0, 0,
         "Up: the edge. Down: flame. Left: the edge. Right: wall. The exit is 3 right and 1 down. "
         "HP: 100."},
        {"the nearest of two exits, up and left", 5, 3, "400000000000004", 2, 1,
         "Up: floor. Down: floor. Left: floor. Right: floor. The exit is 2 left and 1 up. "
         "HP: 100."},
        {"no exit; codes without a drawing look like floor", 3, 1, "908", 1, 0,
         "Up: the edge. Down: the edge. Left: floor. Right: floor. This level shows no exit. "
         "HP: 100."},
        {"another player's glyph", 2, 1, "05", 0, 0,
         "Up: the edge. Down: the edge. Left: the edge. Right: a player's glyph. "
         "This level shows no exit. HP: 100."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testconsole::reset();
        startGame({levelFile(c.width, c.height, c.map, c.x, c.y, "Here")});
        testconsole::key(' ');
        ASSERT_EQ(play(), -1);
        const int presents = testconsole::presents();
        const std::uint32_t now = testconsole::now();
        EXPECT_EQ(console::describe(), c.words);
        EXPECT_EQ(testconsole::presents(), presents);
        EXPECT_EQ(testconsole::now(), now);
        EXPECT_EQ(game->currentPlayer().hp, 100);
    }
}

TEST_F(SpokenWords, StandingOnTheExitIsSaid) {
    // The exit is the only level's: the turn that reaches it wins, so ask before that turn.
    startGame({levelFile(2, 1, "04", 1, 0, "On it")});
    EXPECT_EQ(console::describe(),
              "Up: the edge. Down: the edge. Left: floor. Right: the edge. You are on the exit. "
              "HP: 100.");
}
