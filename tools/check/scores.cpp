#include "scores.h"

#include <algorithm>
#include <system_error>

#include "base64url.h"
#include "level/replay.h"
#include "replay_check.h"
#include "system/input_file.h"

namespace check {

namespace fs = std::filesystem;

namespace {

// What the replay checker makes of a replay on a folder of levels.
struct Verdict {
    std::string refused;  // why it does not check there; empty when it played
    ReplayRun run;
};

// The one call into the replay checker: the same levels, then the run played on them.
Verdict verdictOn(const Replay& replay, const fs::path& folder) {
    Verdict verdict;
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        verdict.refused = "its level folder does not open";
        return verdict;
    }
    const std::string mismatch = replayMismatch(replay.files, levelFilesHere(folder));
    if (!mismatch.empty()) {
        verdict.refused = "made on other levels: " + mismatch;
        return verdict;
    }
    verdict.run = replayRun(replay, folder);
    if (verdict.run.refused) verdict.refused = verdict.run.refusal;
    return verdict;
}

// The file's bytes, one byte past the most a replay holds at most, so that a longer one shows.
std::optional<std::string> bytesOf(const fs::path& file) {
    sys::InputFile input(file.string().c_str(), sys::InputFile::Links::Refuse);
    if (!input.isOpen()) return std::nullopt;
    std::string bytes;
    char chunk[1 << 14];
    std::istream& stream = input.stream();
    while (stream && bytes.size() <= kMostReplayBytes) {
        stream.read(chunk, sizeof chunk);
        bytes.append(chunk, static_cast<std::size_t>(stream.gcount()));
    }
    return bytes;
}

// Why an entry that is not a regular file is not read.
std::string notAFile(fs::file_type type) {
    switch (type) {
        case fs::file_type::symlink:
            return "a symbolic link: links are not followed";
        case fs::file_type::directory:
            return "a folder: only the files of the replay folder itself are read";
        default:
            return "not a regular file";
    }
}

struct Levels {
    std::string label;
    fs::path folder;
};

// The levels a replay is checked on, named as the command line named them (where holds them
// made whole).
std::optional<Levels> levelsOf(const Replay& replay, const ScoreLevels& where,
                               const ScoreLevels& named) {
    if (!where.folder.empty()) return Levels{"folder " + named.folder.string(), where.folder};
    if (replay.pack.empty()) return Levels{"folder " + named.otherwise.string(), where.otherwise};
    std::error_code error;
    const fs::path pack = where.packs / replay.pack;
    if (where.packs.empty() || !fs::is_directory(pack, error)) return std::nullopt;
    return Levels{"pack " + replay.pack, pack};
}

void enter(LevelBoard& board, ScoredRun run) {
    ++board.finished;
    auto& best = board.best;
    best.insert(std::upper_bound(best.begin(), best.end(), run, rankedBefore), std::move(run));
    if (best.size() > kBestRunsKept) best.pop_back();
}

// One file read, checked and scored; the reason when it is skipped.
std::string score(const fs::path& file, const std::string& name, const ScoreLevels& where,
                  const ScoreLevels& named, Scoreboard& board) {
    const std::optional<std::string> bytes = bytesOf(file);
    if (!bytes) return "cannot open the file (not readable, a link, or not a regular file)";
    if (bytes->size() > kMostReplayBytes)
        return "over " + std::to_string(kMostReplayBytes >> 20) + " MB: no run is that long";
    const ReplayReading reading = parseReplay(*bytes);
    if (!reading.error.empty()) return reading.error;
    const std::optional<Levels> levels = levelsOf(reading.replay, where, named);
    if (!levels) return "its pack " + reading.replay.pack + " is not installed";
    const Verdict verdict = verdictOn(reading.replay, levels->folder);
    if (!verdict.refused.empty()) return verdict.refused;
    ++board.verified;
    // Four characters of link for every three bytes.
    const bool linked = (bytes->size() * 4 + 2) / 3 <= kMostRunLinkText;
    const std::string link = linked ? base64url(*bytes) : std::string();
    for (const LevelRun& level : verdict.run.levels) {
        if (!level.finished) continue;
        LevelBoard& entry = board.boards[{levels->label, level.level}];
        if (entry.level == 0) {
            entry.levels = levels->label;
            entry.level = level.level;
            const auto index = static_cast<std::size_t>(level.level);
            if (index < reading.replay.files.size())
                entry.levelFile = reading.replay.files[index].name;
        }
        enter(entry, ScoredRun{name, level.milliseconds, level.turns, level.hpAtExit,
                               verdict.run.outcome, link});
    }
    return {};
}

}  // namespace

bool rankedBefore(const ScoredRun& a, const ScoredRun& b) {
    if (a.milliseconds != b.milliseconds) return a.milliseconds < b.milliseconds;
    if (a.turns != b.turns) return a.turns < b.turns;
    if (a.hp != b.hp) return a.hp > b.hp;
    return a.file < b.file;
}

std::optional<Scoreboard> scoreFolder(const fs::path& replays, const ScoreLevels& given) {
    std::error_code error;
    // The checker enters each level folder in turn: every path is made whole first.
    const fs::path folder = fs::absolute(replays, error);
    if (error || !fs::is_directory(folder, error)) return std::nullopt;
    ScoreLevels where;
    for (auto [from, to] :
         {std::pair{&given.folder, &where.folder}, std::pair{&given.packs, &where.packs},
          std::pair{&given.otherwise, &where.otherwise}})
        if (!from->empty()) *to = fs::absolute(*from, error);
    // The names first, in order, so that the board and the skipped files come out the same
    // whatever order the folder lists them in; then one file at a time.
    std::vector<std::pair<std::string, fs::file_type>> entries;
    fs::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return std::nullopt;
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        entries.emplace_back(it->path().filename().string(),
                             statusError ? fs::file_type::unknown : status.type());
    }
    if (error) return std::nullopt;
    std::sort(entries.begin(), entries.end());
    Scoreboard board;
    for (const auto& [name, type] : entries) {
        ++board.files;
        const std::string reason = type == fs::file_type::regular
                                       ? score(folder / name, name, where, given, board)
                                       : notAFile(type);
        if (!reason.empty()) board.skipped.push_back({name, reason});
    }
    return board;
}

}  // namespace check
