// labyrinth-check --replay: a recorded run played through the game's own levels, rules and
// clock with no terminal, level by level.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "console/key_source.h"

namespace check {

struct LevelRun {
    std::int32_t level = 0;  // from 1
    bool finished = false;
    std::int32_t hpAtExit = 0;
    std::uint64_t turns = 0;
    std::uint32_t milliseconds = 0;  // from the level's load to its exit, or to the run's end
};

struct ReplayRun {
    std::vector<LevelRun> levels;
    std::string outcome;  // "YOU WIN", "GAME OVER", or how the run stopped
};

// Plays the replay's keys on the levels of the working directory; the caller has checked that
// they are the levels the run was recorded on.
ReplayRun replayRun(const std::vector<console::TimedKey>& keys);

// Reads FILE, checks it was made on DIR's levels, plays it and prints one line a level and the
// outcome. 0 when it plays; 2 for a file that is no replay or was made on other levels.
int checkReplay(const std::string& file, const std::filesystem::path& dir, std::ostream& out,
                std::ostream& err);

}  // namespace check
