/*
 * Plays a recorded run's keys through the game's own Run with no terminal, and turns the result
 * into figures per level and one outcome. replayRun hands the keys to the console as a playback
 * whose two callbacks throw, so a run that cannot go on leaves the game from wherever it asked for
 * a key. checkReplay does the command line's part: it reads the file, compares the level files,
 * plays and then prints. The console is shared state, reset before the playback starts and again
 * once the figures are taken.
 */
#include "replay_check.h"

#include <utility>

#include "console/console.h"
#include "console/console_state.h"
#include "console/key_source.h"
#include "level/replay_refusal.h"
#include "level/run.h"
#include "level/turns.h"
#include "text_util.h"

namespace check {

namespace {

// The recorded keys are used up where the game waits for another.
struct CutOff {};
// The game read a key whose recorded tick its clock had passed.
struct Refused {
    std::size_t key;
    std::uint32_t tick;
    std::uint32_t clock;
};

std::string outcomeOf(RunStep ending) {
    return ending == RunStep::Victory ? "YOU WIN" : "GAME OVER";
}

// Copies levels in the order they were played. A level loaded at tick 500 whose last turn came at
// 4812 gets 4312 ms.
void takeFigures(const Run& run, ReplayRun& out) {
    for (const LevelFigures& level : run.figures()) {
        out.levels.push_back(LevelRun{level.level, level.finished, level.hpAtExit, level.turns,
                                      level.lastTurnAt - level.loadedAt});
    }
}

}  // namespace

ReplayRun replayRun(const Replay& replay, const std::filesystem::path& folder) {
    ReplayRun result;
    console::resetConsole();
    console::Playback playback;
    playback.keys = replay.keys;
    playback.shown = false;
    playback.onCutOff = [] { throw CutOff{}; };
    playback.onRefused = [](std::size_t key, std::uint32_t tick, std::uint32_t clock) {
        throw Refused{key, tick, clock};
    };
    console::startPlayback(std::move(playback));
    // Declared outside the try so that its figures can still be read after a throw has ended the
    // run.
    Run run(folder);
    try {
        if (run.start() != RunStart::Started) {
            result.outcome = "the level list does not open or names no levels";
        } else {
            for (;;) {
                const RunStep step = run.turn(nextTurnKey());
                if (step == RunStep::GameOver || step == RunStep::Victory) {
                    // Set before the ending is shown: if the keys run out in showEnding, the
                    // CutOff handler finds an outcome and keeps it.
                    result.outcome = outcomeOf(step);
                    run.showEnding(step);
                    break;
                }
            }
        }
    } catch (const CutOff&) {
        if (result.outcome.empty()) result.outcome = "cut off: the run stopped after its last key";
    } catch (const Refused& refused) {
        result.refused = true;
        result.refusal =
            refusedKeyReason(replay.keyLines, refused.key, refused.tick, refused.clock);
    }
    // The run counts its start level from 0, the result from 1, which leaves 0 to mean that no
    // level began.
    if (!run.figures().empty()) result.startLevel = run.startLevel() + 1;
    takeFigures(run, result);
    // A level the run stopped in lasted to the run's end.
    if (!result.levels.empty() && !result.levels.back().finished)
        result.levels.back().milliseconds = console::tickCount() - run.figures().back().loadedAt;
    // Comes after the last level's time has been read from the console's clock.
    console::resetConsole();
    return result;
}

int checkReplay(const std::string& file, const std::filesystem::path& dir, std::ostream& out,
                std::ostream& err) {
    ReplayReading reading = readReplayFile(file);
    if (!reading.error.empty()) {
        err << "labyrinth-check: " << escaped(reading.error) << "\n";
        return 2;
    }
    // Must come before replayRun, which takes it for granted that the levels match.
    const std::string mismatch = replayMismatch(reading.replay.files, levelFilesHere(dir));
    if (!mismatch.empty()) {
        err << "labyrinth-check: " << shownName(file)
            << " was made on other levels: " << escaped(mismatch) << "\n";
        return 2;
    }
    const ReplayRun run = replayRun(reading.replay, dir);
    if (run.refused) {
        err << "labyrinth-check: " << shownName(file) << ": " << escaped(run.refusal) << "\n";
        return 2;
    }
    // Time is cut to tenths, not rounded: 4389 ms prints as 4.3 s.
    for (const LevelRun& level : run.levels) {
        out << "level " << level.level << ": "
            << (level.finished ? "finished, " + std::to_string(level.hpAtExit) + " hp at the exit"
                               : std::string("not finished"))
            << ", " << level.turns << (level.turns == 1 ? " turn, " : " turns, ")
            << level.milliseconds / 1000 << "." << (level.milliseconds % 1000) / 100 << " s\n";
    }
    // A recording that says why it stopped short reports that, not a run cut off by a signal.
    const bool cutOff = run.outcome.rfind("cut off", 0) == 0;
    // The recording's own reason replaces only a cut-off outcome; a run that reached YOU WIN or
    // GAME OVER keeps that.
    out << "outcome: "
        << (cutOff && !reading.replay.cut.empty() ? "cut off: " + reading.replay.cut : run.outcome);
    if (run.startLevel > 0)
        out << ", started at level " << run.startLevel
            << (run.startLevel > 1 ? " with a password" : "");
    out << "\n";
    // A lost or cut-off run still counts as played.
    return 0;
}

}  // namespace check
