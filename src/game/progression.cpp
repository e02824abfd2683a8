// A turn's outcome: the next level, or one of the two endings.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "console/console.h"
#include "game/banners.h"
#include "game/game.h"
#include "level/level_words.h"
#include "level/turns.h"
#include "system/files.h"

void Game::handleKey(int key) {
    TurnWatch watch(player);
    if (key == console::keys::kUp || key == console::keys::kLeft || key == console::keys::kRight || key == console::keys::kDown) player.move(key);
    watch.moved(levels[currentLevel], player);
    const LevelStatus status = levels[currentLevel].update();
    console::announce(watch.words(player));
    switch (status) {
        case LevelStatus::Playing:
            break;
        case LevelStatus::Completed:
            if (!nextLevel()) showVictory();
            break;
        case LevelStatus::Dead:
            showGameOver();
    }
}

bool Game::nextLevel() {
    ++currentLevel;
    if (currentLevel >= levelCount) return false;
    const Caption next = levels[currentLevel].load(levelFiles[currentLevel].text, player);
    // Nothing reads a completed level again: only the current level holds its grid.
    levels[currentLevel - 1].unload();
    std::copy(std::begin(next.text), std::end(next.text), caption.get());
    caption[kCaptionBufferSize - 1] = '\0';
    showLevelScreen(false);
    return true;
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

// Both banners are written in the attribute the last turn left: the hit-point line's yellow.
[[noreturn]] void showBanner(const char* const* lines, int count) {
    console::clearScreen();
    for (int i = 0; i + 1 < count; ++i) {
        console::write(lines[i]);
        console::newline();
    }
    console::write(lines[count - 1]);
    console::pause();
    console::exitProcess(0);
}

}  // namespace

void Game::showGameOver() {
    tellEnding("game over");
    console::announce(kGameOverWords);
    showBanner(kGameOverBanner, kGameOverLines);
}
void Game::showVictory() {
    tellEnding("won");
    console::announce(kVictoryWords);
    showBanner(kVictoryBanner, kVictoryLines);
}
