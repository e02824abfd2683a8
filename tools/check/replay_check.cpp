#include "replay_check.h"

#include <memory>
#include <system_error>

#include "console/console.h"
#include "console/console_state.h"
#include "console/keys.h"
#include "level/level.h"
#include "level/level_list.h"
#include "level/replay.h"
#include "level/turns.h"
#include "player/player.h"
#include "system/input_file.h"
#include "text_util.h"

namespace check {

namespace {

// The recorded keys are used up where the game waits for another.
struct CutOff {};

}  // namespace

ReplayRun replayRun(const std::vector<console::TimedKey>& keys) {
    ReplayRun run;
    console::resetConsole();
    console::Playback playback;
    playback.keys = keys;
    playback.shown = false;
    playback.onCutOff = [] { throw CutOff{}; };
    console::startPlayback(std::move(playback));
    // The game's start-up, in its order: the player first, then the list, the password, the
    // chosen level and its level screen.
    Player player;
    sys::InputFile listFile(kLevelListFile);
    TextReader reader(listFile.stream());
    const LevelList list = readLevelList(reader);
    if (!listFile.isOpen() || list.count <= 0) {
        run.outcome = "the level list does not open or names no levels";
        return run;
    }
    std::int32_t current = 0;
    std::unique_ptr<Level> level;
    std::uint32_t levelStart = 0;
    auto startLevel = [&](std::int32_t index) {
        auto next = std::make_unique<Level>();
        next->load(list.names[index].text, player);
        level = std::move(next);
        run.levels.push_back(LevelRun{index + 1, false, 0, 0, 0});
        levelStart = console::tickCount();
        console::sleep(kLevelScreenMs);
    };
    try {
        console::clearScreen();
        char line[kPasswordFieldSize];
        console::readLine(line, kPasswordFieldSize);
        current = passwordStart(line, list.count);
        startLevel(current);
        for (;;) {
            const int key = nextTurnKey();
            player.move(key);
            const LevelStatus status = level->update();
            LevelRun& here = run.levels.back();
            ++here.turns;
            here.milliseconds = console::tickCount() - levelStart;
            if (status == LevelStatus::Playing) continue;
            if (status == LevelStatus::Dead) {
                run.outcome = "GAME OVER";
                console::pause();
                break;
            }
            here.finished = true;
            here.hpAtExit = player.hp;
            if (++current >= list.count) {
                run.outcome = "YOU WIN";
                console::pause();
                break;
            }
            startLevel(current);
        }
    } catch (const CutOff&) {
        if (run.outcome.empty()) run.outcome = "cut off: the run stopped after its last key";
    }
    if (!run.levels.empty() && !run.levels.back().finished)
        run.levels.back().milliseconds = console::tickCount() - levelStart;
    return run;
}

int checkReplay(const std::string& file, const std::filesystem::path& dir, std::ostream& out,
                std::ostream& err) {
    ReplayReading reading = readReplayFile(file);
    if (!reading.error.empty()) {
        err << "labyrinth-check: " << escaped(reading.error) << "\n";
        return 2;
    }
    std::error_code error;
    std::filesystem::current_path(dir, error);
    if (error) {
        err << "labyrinth-check: cannot enter " << shownName(dir.string()) << "\n";
        return 2;
    }
    const std::string mismatch = replayMismatch(reading.replay.files, levelFilesHere());
    if (!mismatch.empty()) {
        err << "labyrinth-check: " << shownName(file)
            << " was made on other levels: " << escaped(mismatch) << "\n";
        return 2;
    }
    const ReplayRun run = replayRun(reading.replay.keys);
    for (const LevelRun& level : run.levels) {
        out << "level " << level.level << ": "
            << (level.finished ? "finished, " + std::to_string(level.hpAtExit) + " hp at the exit"
                               : std::string("not finished"))
            << ", " << level.turns << (level.turns == 1 ? " turn, " : " turns, ")
            << level.milliseconds / 1000 << "." << (level.milliseconds % 1000) / 100 << " s\n";
    }
    // A recording that says why it stopped short reports that, not a run cut off by a signal.
    const bool cutOff = run.outcome.rfind("cut off", 0) == 0;
    out << "outcome: "
        << (cutOff && !reading.replay.cut.empty() ? "cut off: " + reading.replay.cut : run.outcome)
        << "\n";
    return 0;
}

}  // namespace check
