// labyrinth-check --replay: a recorded run played through the game's own run of its levels
// (level/run.h), with no terminal, level by level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "level/replay.h"

namespace check {

struct LevelRun {
    std::int32_t level = 0;  // from 1
    bool finished = false;
    std::int32_t hpAtExit = 0;
    std::uint64_t turns = 0;
    std::uint32_t milliseconds = 0;  // from the level's load to its exit, or to the run's end
};

struct ReplayRun {
    std::int32_t startLevel = 0;  // from 1: the level the password line chose; 0: none began
    std::vector<LevelRun> levels;
    std::string outcome;  // "YOU WIN", "GAME OVER", or how the run stopped
    // The keys are no run of the game: a key comes at a tick the game could not have read it
    // at. Then refusal says which, with the key's line in the file, and the figures stop there.
    bool refused = false;
    std::string refusal;
};

// Plays a parsed replay on the levels of a folder, printing nothing and leaving the working
// directory as it is; the caller has checked that they are the levels the run was recorded on
// (replayMismatch). Uses the console: a program with a console of its own to show calls it
// before opening that.
ReplayRun replayRun(const Replay& replay, const std::filesystem::path& folder);

// Reads FILE, checks it was made on DIR's levels, plays it and prints one line a level and the
// outcome. 0 when it plays; 2 for a file that is no replay, was made on other levels, or holds
// keys no run of the game could have read.
int checkReplay(const std::string& file, const std::filesystem::path& dir, std::ostream& out,
                std::ostream& err);

}  // namespace check
