// A replay file: every key a run read, with the game's tick when it read it, and what names the
// levels it was played on (the game's version, the level list and each level's file with a
// digest of its bytes), so that a replay is refused on other levels. Plain text, one item a
// line; docs/replays.md gives the format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_source.h"

inline constexpr int kReplayFormatVersion = 1;
inline constexpr std::size_t kMostReplayBytes = 16u << 20;  // about a day of play
inline constexpr std::size_t kMostReplayLine = 256;
inline constexpr const char* kReplayMagic = "labyrinth-replay";
// A replay covers a day of the game's clock at most: played back, every second without a key is
// a turn, and a later tick would have the checker play millions of them.
inline constexpr std::uint32_t kMostReplayTick = 24u * 60 * 60 * 1000;

// One file the run read: the level list first, then each level it names, in list order.
struct ReplayFile {
    std::string name;  // as the list names it, relative to the level folder
    bool present = false;
    std::uint64_t digest = 0;  // of its bytes, when present
    bool operator==(const ReplayFile& other) const {
        return name == other.name && present == other.present && digest == other.digest;
    }
};

struct Replay {
    std::string gameVersion;
    std::string pack;  // the pack the run played, or empty
    std::vector<ReplayFile> files;
    std::vector<console::TimedKey> keys;
    std::vector<std::uint32_t> keyLines;  // the file's line of each key, for messages
    bool ended = false;                   // false: the run was cut off after its last key
    std::uint32_t endTick = 0;
    int endCode = 0;
};

// The level list in a level folder (empty: the working directory) and every level it names, as
// the game reads them.
std::vector<ReplayFile> levelFilesHere(const std::filesystem::path& folder);

// Empty when the replay's files are the ones here; else a line naming the first that differs.
std::string replayMismatch(const std::vector<ReplayFile>& recorded,
                           const std::vector<ReplayFile>& here);

struct ReplayReading {
    Replay replay;
    std::string error;  // empty when the text is a replay; else what is wrong, with its line
};
ReplayReading parseReplay(std::string_view text);
// The file read whole, at most kMostReplayBytes; the error names the file.
ReplayReading readReplayFile(const std::string& path);

// Writes a replay as the run goes, each line flushed, so a run cut off by a signal keeps every
// key it read.
class ReplayWriter {
public:
    // False when the file cannot be written.
    bool open(const std::string& path);
    void header(const std::string& gameVersion, const std::string& pack,
                const std::vector<ReplayFile>& files);
    void key(const console::TimedKey& key);
    void end(std::uint32_t tick, int code);

private:
    std::ofstream out_;
};
