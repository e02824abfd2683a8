#include "game/game.h"
#include "level/turns.h"

void runTurnLoop(Game& game) {
    for (;;) game.handleKey(nextTurnKey());
}
