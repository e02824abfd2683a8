// The running game: the run of its levels (level/run.h) with the player at the console, and the
// two endings, which end the process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "level/run.h"

class Game : public Run {
public:
    // Start-up on the levels of a folder (empty: the working directory): reads the level list,
    // asks for a password, loads the chosen level and shows its level screen. Ends the process
    // when the level list cannot be read or names no levels.
    explicit Game(std::filesystem::path folder = {});

    // One turn: a move for the four direction codes, then the level's update and its outcome.
    void handleKey(int key);
    [[noreturn]] void showGameOver();
    [[noreturn]] void showVictory();
};

// The turn loop: a turn for every key of code 100 or less, and a timed turn 1000 ms after the
// previous turn ended when no key comes. Never returns; the game ends inside a turn.
[[noreturn]] void runTurnLoop(Game& game);

// What must wait until every start-up check has passed (the console opened, the level list
// read), such as making the recording's file; the game calls it once, before it reads a key.
void whenStartUpChecked(std::function<void()> action);

// The whole program on the levels of a folder: opens the console, starts the game and runs its
// turns.
[[noreturn]] void run(const std::filesystem::path& folder);
