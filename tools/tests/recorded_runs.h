// Runs played through the game itself on the test console, written down as the game's recorder
// writes them: the replays the scoreboard's tests and its page test read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace recorded {

// What the player does on one level: keys, one every pace milliseconds of the game's clock, the
// first pace after the level screen.
struct OnLevel {
    std::string keys;
    std::uint32_t pace = 200;
};

struct Run {
    std::vector<OnLevel> levels;
    std::uint32_t idleAtEnd = 0;  // then waits this long: a stand on flames can end the game
    bool endsByKey = true;        // a key for the banner; false: the run is cut off after its keys
};

// Three small levels: a.txt a corridor (exit three squares right), b.txt two ways of three
// squares to the exit, one across a flame (P M M) and one without (M M P), c.txt a corridor.
void writeLevels(const std::filesystem::path& folder);

// Plays the run on the levels of the folder and writes its replay to file, naming pack.
void record(const std::filesystem::path& levels, const std::filesystem::path& file, const Run& run,
            const std::string& pack = "");

// The folder of mixed files the scoreboard is tried on: wins, a loss, cut-off runs, garbage,
// an empty file, a newer format, a run of other levels, a subfolder, a symbolic link and hostile
// names. Levels
// in levels/, the replays in replays/.
void writeMixedFolder(const std::filesystem::path& root);

// count won runs, each its own pace, in folder.
void writeManyRuns(const std::filesystem::path& levels, const std::filesystem::path& folder,
                   int count);

// count copies of a run of about 90 KB that finishes level 1, in folder.
void writeBigRuns(const std::filesystem::path& levels, const std::filesystem::path& folder,
                  int count);

}  // namespace recorded
