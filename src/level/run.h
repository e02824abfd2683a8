// One run of the game, from start-up to an ending: the start-up order (the player, the level
// list, the password line, the chosen level and its level screen), a turn (the move, the level's
// update), the levels one after another and the two endings. The game plays it with the keys of
// whoever is at the console; the replay checker plays a recorded run through it with no one
// looking. Keys and time come from the console, so both play the very same run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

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

// How start-up went: the chosen level is loaded and shown, or the level list stopped it before
// anything was shown.
enum class RunStart { Started, ListDidNotOpen, NoLevels };

// Where a turn led: on in the same level, into the next one, or to one of the two endings.
enum class RunStep { Playing, NextLevel, GameOver, Victory };

// One level as the run went through it.
struct LevelFigures {
    std::int32_t level = 0;  // from 1
    bool finished = false;
    std::int32_t hpAtExit = 0;
    std::uint64_t turns = 0;
    std::uint32_t loadedAt = 0;    // the game's tick once the level was loaded
    std::uint32_t lastTurnAt = 0;  // the tick at the end of its last turn so far
};

class Run {
public:
    // The player first, before any level exists; then the level folder the run plays (empty:
    // the working directory). Nothing is read or shown yet.
    explicit Run(std::filesystem::path folder);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    // Reads the level list; when it names levels, asks for a password, loads the chosen level
    // and shows its level screen for three seconds.
    // listRead, when given, runs once the list named levels, before the password is asked for.
    RunStart start(const std::function<void()>& listRead = {});
    // One turn for a key code (0 for a timed turn): the move for the four direction codes, the
    // level's update, and on a completed level the next one or, after the last, the victory.
    RunStep turn(int key);
    // Loads and announces the next level; false when the completed level was the last.
    bool nextLevel();
    // The level screen of the current level: the start form, or the completion form with the
    // password. Stays for three seconds.
    void showLevelScreen(bool fresh);
    // The banner of an ending and the shell's pause under it. The run ends here; the game then
    // ends its process, the checker reports the ending.
    void showEnding(RunStep ending);

    std::int32_t currentLevelIndex() const { return currentLevel; }
    std::int32_t levelTotal() const { return levelCount; }
    const Player& currentPlayer() const { return player; }
    Player& currentPlayer() { return player; }
    Level& level(std::int32_t index) { return levels[index]; }
    const char* currentCaption() const { return caption.get(); }
    const std::filesystem::path& levelFolder() const { return folder_; }
    // The index of the level the password line chose: where the run began.
    std::int32_t startLevel() const { return startLevel_; }
    // Every level reached so far, in the order played.
    const std::vector<LevelFigures>& figures() const { return figures_; }

protected:
    Player player;  // first: it exists before any level is loaded
    std::unique_ptr<Level[]> levels;
    std::int32_t currentLevel = 0;
    std::int32_t levelCount = 0;
    std::unique_ptr<Password[]> passwords;
    std::unique_ptr<LevelFileName[]> levelFiles;
    std::unique_ptr<char[]> caption;

private:
    RunStart readLevelList();
    Caption loadCurrent();

    std::filesystem::path folder_;
    std::int32_t startLevel_ = 0;
    std::vector<LevelFigures> figures_;
};
