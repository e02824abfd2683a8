// labyrinth-check --scores: the best runs of each level, from a folder of replays. Every file is
// played again on its levels, so only what the game itself makes of the keys counts; a file that
// is no replay, or does not check, is set aside with its reason and the others go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace check {

// How many runs a level's board keeps: the best, the rest forgotten as the folder is read.
inline constexpr std::size_t kBestRunsKept = 10;
// The longest link text the page takes (web/link.js); a longer run is ranked but not linked.
inline constexpr std::size_t kMostRunLinkText = 64 * 1024;

// Where a replay's levels are found.
struct ScoreLevels {
    std::filesystem::path folder;     // named: every replay is checked on its levels
    std::filesystem::path packs;      // the installed packs, for a replay of a pack; may be empty
    std::filesystem::path otherwise;  // the levels for a replay of no pack, with no folder named
};

// One run's figures on one level it finished.
struct ScoredRun {
    std::string file;  // the replay's name in the folder, as its bytes are
    std::uint32_t milliseconds = 0;
    std::uint64_t turns = 0;
    std::int32_t hp = 0;  // at the exit
    std::string outcome;  // how the whole run ended
    std::string link;     // the replay file in base64url; empty when too long to link
};

// Least game-clock time to the exit, then fewer turns, then more hit points left; the file's
// name last, so that a board is the same whatever order the folder lists its files in.
bool rankedBefore(const ScoredRun& a, const ScoredRun& b);

struct LevelBoard {
    std::string levels;           // which levels: "pack NAME" or "folder PATH"
    std::int32_t level = 0;       // from 1
    std::string levelFile;        // the level's file, as the level list names it
    std::uint64_t finished = 0;   // the runs that finished it
    std::vector<ScoredRun> best;  // ranked, at most kBestRunsKept
};

struct SkippedFile {
    std::string file;
    std::string reason;
};

struct Scoreboard {
    // By levels, then level number.
    std::map<std::pair<std::string, std::int32_t>, LevelBoard> boards;
    std::vector<SkippedFile> skipped;  // in the order of the files' names
    std::uint64_t files = 0;           // every entry of the folder
    std::uint64_t verified = 0;        // replays that played on their levels
};

// Reads every entry of the folder (not its subfolders, and no symbolic link), each at most as
// far as a replay may go, and plays each replay on its levels. Nothing when the folder does not
// open.
std::optional<Scoreboard> scoreFolder(const std::filesystem::path& replays,
                                      const ScoreLevels& where);

}  // namespace check
