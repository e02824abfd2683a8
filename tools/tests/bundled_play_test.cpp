// The bundled levels played through the game itself, from the password prompt to both endings,
// along the routes the checker finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/keys.h"
#include "console/test_console.h"
#include "game/game.h"
#include "playability.h"

namespace keys = console::keys;

namespace {

// The bundled levels' folder is the working directory while the object lives.
class InBundledLevels {
public:
    InBundledLevels() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(BUNDLED_LEVELS);
    }
    ~InBundledLevels() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// Queues the direction keys (the capitals H, K, M, P) that walk the route.
void queueRoute(const check::Route& route, const Player& player) {
    check::Square at{player.x, player.y};
    for (const check::Square& next : route.squares) {
        if (next == at) continue;
        if (next.x > at.x)
            testconsole::key('M');
        else if (next.x < at.x)
            testconsole::key('K');
        else if (next.y > at.y)
            testconsole::key('P');
        else
            testconsole::key('H');
        at = next;
    }
}

int playToTheEnd(Game& game) {
    try {
        runTurnLoop(game);
    } catch (const testconsole::Exit& exit) {
        return exit.code;
    } catch (const testconsole::ScriptEnd&) {
    }
    return -1;
}

}  // namespace

TEST(BundledLevels, AFreshPlayerWinsOnTheBestRoutes) {
    InBundledLevels here;
    testconsole::reset();
    testconsole::key(keys::kEnter);
    auto game = std::make_unique<Game>();
    for (int level = 0; level < game->levelTotal(); ++level) {
        ASSERT_EQ(game->currentLevelIndex(), level);
        const Player& player = game->currentPlayer();
        const check::Route route =
            check::bestRoute(check::gridOf(game->level(level), player), player.hp);
        ASSERT_TRUE(route.found) << "level " << level + 1;
        queueRoute(route, player);
        if (level + 1 == game->levelTotal()) testconsole::later(' ');  // for the banner's pause
        const int code = playToTheEnd(*game);
        if (level + 1 < game->levelTotal()) {
            ASSERT_EQ(code, -1) << "level " << level + 1;
            // Resting on the level screen's turns may add a point or two, never less.
            EXPECT_GE(game->currentPlayer().hp, route.hpAtExit) << "level " << level + 1;
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(testconsole::screen().text(0, 0, 10), "    _    _");  // YOU WIN
        }
    }
}

TEST(BundledLevels, StandingInTheFlamesEndsTheGame) {
    InBundledLevels here;
    testconsole::reset();
    testconsole::key(keys::kEnter);
    auto game = std::make_unique<Game>();
    const Player& player = game->currentPlayer();
    const check::Route route = check::bestRoute(check::gridOf(game->level(0), player), player.hp);
    ASSERT_GT(route.flames, 0);
    // Walk the route up to its first flame, then wait there.
    check::Route toFlame = route;
    toFlame.squares.clear();
    for (const check::Square& s : route.squares) {
        toFlame.squares.push_back(s);
        if (game->level(0).tileAt(s.x, s.y)->type() == Flame) break;
    }
    queueRoute(toFlame, player);
    for (int i = 0; i < 25; ++i) testconsole::key(' ');
    testconsole::later(' ');  // for the banner's pause
    EXPECT_EQ(playToTheEnd(*game), 0);
    EXPECT_EQ(testconsole::screen().text(1, 0, 12), "     //__\\  ");  // GAME OVER
}
