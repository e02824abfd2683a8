// The running game: the levels of the level list, the current level, the player, the passwords
// and the level screens, the turns and the two endings.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>

#include "level/level.h"
#include "level/level_list.h"
#include "level/turns.h"
#include "player/player.h"

inline constexpr int kCaptionBufferSize = kCaptionFieldSize + 1;

// What the game shows before it ends when the level list names no levels.
inline constexpr const char* kNoLevelsMessage = "\nThe level list names no levels\n";

// A level's password: the progress code that starts a new game at that level.
struct Password {
    char text[kPasswordLength + 1] = {};
};

class Game {
public:
    // Start-up: reads the level list, asks for a password, loads the chosen level and shows its
    // level screen. Ends the process when the level list cannot be read.
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One turn: a move for the four direction codes, then the level's update and its outcome.
    void handleKey(int key);
    // Loads and announces the next level; false when the completed level was the last.
    bool nextLevel();
    [[noreturn]] void showGameOver();
    [[noreturn]] void showVictory();
    // The level screen of the current level: the start form, or the completion form with the
    // password. Stays for three seconds.
    void showLevelScreen(bool fresh);

    int32_t currentLevelIndex() const { return currentLevel; }
    int32_t levelTotal() const { return levelCount; }
    const Player& currentPlayer() const { return player; }
    Player& currentPlayer() { return player; }
    Level& level(int32_t index) { return levels[index]; }
    const char* currentCaption() const { return caption.get(); }

private:
    void readLevelList();
    int32_t chooseStartLevel();

    Player player;  // first: it exists before any level is loaded
    std::unique_ptr<Level[]> levels;
    int32_t currentLevel = 0;
    int32_t levelCount = 0;
    std::unique_ptr<Password[]> passwords;
    std::unique_ptr<LevelFileName[]> levelFiles;
    std::unique_ptr<char[]> caption;
};

// The turn loop: a turn for every key of code 100 or less, and a timed turn 1000 ms after the
// previous turn ended when no key comes. Never returns; the game ends inside a turn.
[[noreturn]] void runTurnLoop(Game& game);

// What must wait until every start-up check has passed (the console opened, the level list
// read), such as making the recording's file; the game calls it once, before it reads a key.
void whenStartUpChecked(std::function<void()> action);

// The whole program: opens the console, starts the game and runs its turns.
[[noreturn]] void run();
