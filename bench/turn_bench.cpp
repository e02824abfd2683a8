// What one turn costs: Game::handleKey with a move and without, on levels of 12 × 8, 200 × 200
// and 2000 × 2000. A turn touches only the view, so the figures should not grow with the level.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "console/keys.h"
#include "console/test_console.h"
#include "fixture_game.h"
#include "fixture_levels.h"

namespace keys = console::keys;

namespace {

// One game per size for the whole run: building a 2000 × 2000 game for every repetition of a
// benchmark would cost more than all its turns.
Game& gameOf(int width, int height) {
    static std::map<std::pair<int, int>, std::unique_ptr<Game>> games;
    auto& game = games[{width, height}];
    if (!game) game = bench::roomGame(width, height);
    return *game;
}

bool inRoom(const Game& game, int width, int height) {
    const Player& player = game.currentPlayer();
    return player.y == bench::startRow(height) &&
           (player.x == bench::startColumn(width) || player.x == bench::startColumn(width) + 1) &&
           player.hp == Player::kMaxHp;
}

// A key turn: the player steps to the other square of its walk, which never scrolls the view.
void moveTurn(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Game& game = gameOf(width, height);
    for (auto _ : state) game.handleKey(bench::nextMove(game, width, height));
    if (!inRoom(game, width, height)) state.SkipWithError("the player left its walk");
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

// A timed turn: no key for 1000 ms, so the flames move on a frame and nothing else changes.
void timedTurn(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Game& game = gameOf(width, height);
    for (auto _ : state) {
        testconsole::advance(kTurnIntervalMs);
        game.handleKey(keys::kNoKey);
    }
    if (!inRoom(game, width, height)) state.SkipWithError("the player left its walk");
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

void levelSizes(benchmark::internal::Benchmark* b) {
    b->Args({12, 8})->Args({200, 200})->Args({2000, 2000});
}

BENCHMARK(moveTurn)->Apply(levelSizes);
BENCHMARK(timedTurn)->Apply(levelSizes);

}  // namespace

BENCHMARK_MAIN();
