// A replay file: every key a run read, with the game's tick when it read it, and what names the
// levels it was played on (the game's version, the level list and each level's file with a
// digest of its bytes), so that a replay is refused on other levels. Plain text, one item a
// line; docs/replays.md gives the format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_source.h"

// Version 2 writes a run of one key code at evenly spaced ticks (a key held down, a paste) as
// one line, the codes of several keys read on one tick (a paste of text) as one line of
// hexadecimal digits, and may end with a line saying why the recording stopped; version 1 still
// reads.
inline constexpr int kReplayFormatVersion = 2;
inline constexpr std::size_t kMostReplayBytes = 16u << 20;  // about a day of play
inline constexpr std::size_t kMostReplayLine = 256;
inline constexpr const char* kReplayMagic = "labyrinth-replay";
// A replay covers a day of the game's clock at most: played back, every second without a key is
// a turn, and a later tick would have the checker play millions of them.
inline constexpr std::uint32_t kMostReplayTick = 24u * 60 * 60 * 1000;
// The most keys a replay holds, whatever its lines: what a version 1 file of the most bytes can
// hold, with room, and a bound on what the reader keeps in memory.
inline constexpr std::size_t kMostReplayKeys = std::size_t{1} << 22;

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
    std::vector<std::uint32_t> keyLines;  // the file's line of each key, from 1
    bool ended = false;  // false: the run was cut off after its last key
    // Why the recording stopped short of the run's end, when its file says so: its last line
    // torn (a write that failed) or a limit the recorder stopped at. Empty otherwise.
    std::string cut;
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

// Writes a replay as the run goes, each key on the disk before the game goes on, so a run cut
// off by a signal keeps every key it read. A key that repeats the last one's code at the same
// spacing rewrites the last line's count in place; a key read on the same tick as the last one
// joins its line of codes, rewritten in place too, up to the longest line the reader takes. A
// rewrite never makes the file shorter, since nothing cuts it. The file never outgrows what the
// reader takes: at kMostReplayBytes, kMostReplayKeys or kMostReplayTick the writer ends the file
// with a line saying so and writes no more; after a failed write it writes no more either. The
// game plays on in both cases.
class ReplayWriter {
public:
    // Takes bytes to write at an offset from the file's start; false when they were not written.
    using Sink = std::function<bool(std::uint64_t offset, std::string_view bytes)>;

    ReplayWriter() = default;
    ReplayWriter(Sink sink, std::string name);
    // Makes the file new, never through a link and never over anything already there; false
    // when it cannot be made.
    bool create(const std::string& path);
    void header(const std::string& gameVersion, const std::string& pack,
                const std::vector<ReplayFile>& files);
    void key(const console::TimedKey& key);
    void end(std::uint32_t tick, int code);
    // Empty while the file holds the whole run; else a sentence for the player saying where and
    // why the recording stopped.
    std::string cutNote() const;

private:
    enum class Stop { None, Failed, Size, Keys, Day };
    // The last key line, which the next key may rewrite: a run of one code (`k`), or the codes of
    // keys read on one tick (`s`).
    struct Tail {
        bool paste = false;
        std::uint32_t tick = 0;     // of the first key
        int code = 0;               // a run's code; a paste's last
        std::uint64_t count = 0;    // keys the line holds; 0 before the first key
        std::uint32_t step = 0;     // a run's spacing
        std::uint64_t repeats = 0;  // how often a paste's last code ends it
        std::string codes;          // a paste's codes, two hexadecimal digits each
        std::string text() const;
    };
    // The last line once key is in the file: false when it takes a new line, true when it
    // rewrites the last one (done then holds the line it finishes, written before the new last).
    bool grow(const console::TimedKey& key, Tail& next, std::string& done) const;
    bool put(std::uint64_t offset, const std::string& bytes);
    void stop(Stop why, std::uint32_t tick);
    // The cut line's word for the limit the writer stopped at.
    const char* limitWord() const;

    Sink sink_;
    std::string name_;
    Stop stopped_ = Stop::None;
    std::uint64_t size_ = 0;    // bytes in the file
    std::uint64_t lineAt_ = 0;  // where the last key line starts
    std::string line_;          // the last key line, as written
    Tail tail_;
    std::uint64_t keys_ = 0;  // keys written
    std::uint32_t lastTick_ = 0;
};
