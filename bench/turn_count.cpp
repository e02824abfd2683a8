// Runs a number of turns on a generated level with callgrind's collection switched on only
// around them, so that `valgrind --tool=callgrind --collect-atstart=no` counts the instructions
// of the turns alone. Instruction counts do not depend on the machine's load, which makes them
// the fair way to compare a turn on a small level with one on a huge level.
//
//   turn_count WIDTH HEIGHT TURNS move|timed
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/keys.h"
#include "console/test_console.h"
#include "fixture_game.h"

namespace keys = console::keys;

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::puts(
            "usage: turn_count WIDTH HEIGHT TURNS move|timed\n"
            "Plays TURNS turns (moves, or timed turns standing still) on a generated level "
            "of\nWIDTH x HEIGHT with callgrind collecting only around them; "
            "bench/turn_instructions.py\nruns it under valgrind.");
        return 0;
    }
    if (argc != 5 || (std::strcmp(argv[4], "move") != 0 && std::strcmp(argv[4], "timed") != 0)) {
        std::fprintf(stderr, "usage: turn_count WIDTH HEIGHT TURNS move|timed (--help)\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const int turns = std::atoi(argv[3]);
    const bool move = std::strcmp(argv[4], "move") == 0;
    auto game = bench::roomGame(width, height);
    // One turn before counting, so that first-use costs are not part of the figure.
    game->handleKey(keys::kNoKey);
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < turns; ++i) {
        if (move) {
            game->handleKey(bench::nextMove(*game, width, height));
        } else {
            testconsole::advance(kTurnIntervalMs);
            game->handleKey(keys::kNoKey);
        }
    }
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("%d turns, player at %d,%d, hp %d\n", turns, game->currentPlayer().x,
                game->currentPlayer().y, game->currentPlayer().hp);
    return 0;
}
