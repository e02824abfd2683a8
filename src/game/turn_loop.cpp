/*
 * Turns a key press, or an interval that passes without one, into one handleKey call, over and
 * over. It never returns, so the process has to end inside handleKey.
 */
#include "console/console.h"
#include "console/keys.h"
#include "game/game.h"

void runTurnLoop(Game& game) {
    for (;;) {
        const std::uint32_t start = console::tickCount();
        for (;;) {
            if (console::keyWaiting()) {
                int code = console::readKey();
                // Codes above 100 are no turns; the game holds until a code of 100 or less.
                while (code > kHighestTurnKey) code = console::readKey();
                game.handleKey(code);
                break;
            }
            // Unsigned subtraction keeps the elapsed time right when the tick counter wraps.
            const std::uint32_t elapsed = console::tickCount() - start;
            if (elapsed >= kTurnIntervalMs) {
                game.handleKey(console::keys::kNoKey);
                break;
            }
            console::waitForKey(kTurnIntervalMs - elapsed);
        }
    }
}
