// A turn's outcome for the game: the run goes on, or one of its endings ends the process.
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "game/game.h"
#include "level/turns.h"
#include "system/files.h"

void Game::handleKey(int key) {
    switch (turn(key)) {
        case RunStep::Playing:
        case RunStep::NextLevel:
            return;
        case RunStep::GameOver:
            showGameOver();
        case RunStep::Victory:
            showVictory();
    }
}

namespace {

// A program that runs the game and cannot see its screen (the level editor's play-test) names a
// file in LABYRINTH_ENDING_FILE to learn which banner ended it. The game only makes that file
// new: whatever is at the name already (a file, a link) is left as it is.
void tellEnding(const char* word) {
    const char* file = std::getenv(kEndingFileVariable);
    if (file == nullptr || *file == '\0') return;
    sys::RawFile out;
    if (!out.create(file)) return;
    out.write(word, std::strlen(word));
    out.write("\n", 1);
    out.finish();
}

}  // namespace

void Game::showGameOver() {
    tellEnding("game over");
    showEnding(RunStep::GameOver);
    console::exitProcess(0);
}
void Game::showVictory() {
    tellEnding("won");
    showEnding(RunStep::Victory);
    console::exitProcess(0);
}
