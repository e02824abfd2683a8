// A Game on the test console, started on one generated room level (fixture_levels.h) with the
// player in the middle room and the view on that room. Built as the program builds it: from a
// level list and a level file in the working directory, through the password prompt and the
// level screen.
#pragma once

#include <memory>

#include "game/game.h"

namespace bench {

std::unique_ptr<Game> roomGame(int width, int height);

// The key that moves the player to the other square of its two-square walk in the room.
int nextMove(const Game& game, int width, int height);

}  // namespace bench
