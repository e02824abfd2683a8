/*
 * Builds a game on a generated room level from scripted console input, then picks the keys that
 * walk its player to and fro.
 */
#include "fixture_game.h"

#include "console/keys.h"
#include "console/test_console.h"
#include "fixture_levels.h"
#include "scratch_dir.h"  // shared with the tests

namespace keys = console::keys;

namespace bench {

std::unique_ptr<Game> roomGame(int width, int height) {
    const ::ScratchDir dir("labyrinth-bench");
    dir.write("initialator.txt", "1\nroom.txt\n");
    dir.write("room.txt", roomLevel(width, height));
    testconsole::reset();
    // Queued before the Game is built, since construction goes through that prompt.
    testconsole::key(keys::kEnter);  // Enter at the password prompt: a new game
    auto game = std::make_unique<Game>();
    viewRoom(game->level(0));
    return game;
}

// At width 200 the start column is 7 * 12 + 3 = 87, so 87 gives right and 88 left.
int nextMove(const Game& game, int width, int /*height*/) {
    return game.currentPlayer().x == startColumn(width) ? console::keys::kRight
                                                        : console::keys::kLeft;
}

}  // namespace bench
