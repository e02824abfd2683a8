// Every pack's levels played through the game itself along the routes the checker finds, the
// hit points carried from level to level.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "console/test_console.h"
#include "game/game.h"
#include "playability.h"

namespace {

// Queues one key per move, so neighbouring squares of the route must be one step apart. A square
// equal to the current one, such as the start itself, gives no key.
void queueRoute(const check::Route& route, const Player& player) {
    check::Square at{player.x, player.y};
    for (const check::Square& next : route.squares) {
        if (next == at) continue;
        testconsole::key(next.x > at.x ? 'M' : next.x < at.x ? 'K' : next.y > at.y ? 'P' : 'H');
        at = next;
    }
}

}  // namespace

TEST(Packs, EachPackIsWonAlongTheCheckersRoutes) {
    const std::filesystem::path packs = std::filesystem::path(BUNDLED_LEVELS) / "packs";
    int played = 0;
    for (const auto& entry : std::filesystem::directory_iterator(packs)) {
        const std::filesystem::path previous = std::filesystem::current_path();
        // Game is given no folder, so the pack must be the working directory before it is built.
        std::filesystem::current_path(entry.path());
        testconsole::reset();
        testconsole::key(13);
        auto game = std::make_unique<Game>();
        EXPECT_EQ(game->levelTotal(), 3) << entry.path();
        int code = -1;
        for (int level = 0; level < game->levelTotal(); ++level) {
            ASSERT_EQ(game->currentLevelIndex(), level) << entry.path();
            const Player& player = game->currentPlayer();
            // The player's hit points are those left by the level before, so the route suits what
            // is really carried over.
            const check::Route route =
                check::bestRoute(check::gridOf(game->level(level), player), player.hp);
            ASSERT_TRUE(route.found) << entry.path() << " level " << level + 1;
            queueRoute(route, player);
            if (level + 1 == game->levelTotal()) testconsole::later(' ');
            try {
                // Leaves by an exception: ScriptEnd when the queued keys run out, or Exit, whose
                // code is kept. Until an Exit comes, code stays -1.
                runTurnLoop(*game);
            } catch (const testconsole::Exit& exit) {
                code = exit.code;
            } catch (const testconsole::ScriptEnd&) {
            }
            ++played;
        }
        EXPECT_EQ(code, 0) << entry.path();
        EXPECT_EQ(testconsole::screen().text(0, 0, 10), "    _    _") << entry.path();  // YOU WIN
        std::filesystem::current_path(previous);
    }
    // Two packs of three levels; adding a pack means raising this figure.
    EXPECT_EQ(played, 6);
}
