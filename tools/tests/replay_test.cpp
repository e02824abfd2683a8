// A run recorded through the console's key source, played back by the game and by the checker:
// the same keys at the same ticks give the same turns, hit points and final screen. A replay of
// other levels, and every kind of bad file, is refused.
#include "level/replay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "console/console_state.h"
#include "console/key_source.h"
#include "console/test_console.h"
#include "game/game.h"
#include "playability.h"
#include "replay_check.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

class InFolder {
public:
    explicit InFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~InFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

fs::path scratchFile(const std::string& name) {
    return fs::temp_directory_path() / ("labyrinth-replay-test-" + name);
}

void queueRoute(const check::Route& route, const Player& player, std::uint32_t pace) {
    check::Square at{player.x, player.y};
    for (const check::Square& next : route.squares) {
        if (next == at) continue;
        testconsole::idle(pace);
        testconsole::key(next.x > at.x ? 'M' : next.x < at.x ? 'K' : next.y > at.y ? 'P' : 'H');
        at = next;
    }
}

struct Recorded {
    std::string screen;
    int hp = 0;
    std::int32_t level = 0;
    std::int32_t frame = 0;      // one a drawn turn: the turns, timed ones included
    std::uint32_t lastRest = 0;  // the tick of the last point regained
};

// Level 1 of the bundled levels along its best route, a rest on level 2's start, then the
// script ends: recorded to file.
Recorded recordLevelOne(const fs::path& file, std::uint32_t pace = 130) {
    InFolder here(BUNDLED_LEVELS);
    console::resetConsole();
    testconsole::reset();
    auto writer = std::make_shared<ReplayWriter>();
    fs::remove(file);
    EXPECT_TRUE(writer->create(file.string()));
    writer->header("test", "", levelFilesHere());
    console::startRecording({[writer](const console::TimedKey& k) { writer->key(k); },
                             [writer](std::uint32_t t, int c) { writer->end(t, c); }});
    testconsole::key(13);
    Game game;
    const check::Route route =
        check::bestRoute(check::gridOf(game.level(0), game.currentPlayer()), 100);
    queueRoute(route, game.currentPlayer(), pace);
    testconsole::idle(7400);  // timed turns and rest on level 2
    testconsole::key(' ');
    try {
        runTurnLoop(game);
    } catch (const testconsole::ScriptEnd&) {
    }
    Recorded r;
    for (int row = 0; row < console::kRows; ++row) r.screen += testconsole::screen().text(row);
    r.hp = game.currentPlayer().hp;
    r.level = game.currentLevelIndex();
    r.frame = game.currentPlayer().frame;
    r.lastRest = game.currentPlayer().lastRest;
    console::resetConsole();
    return r;
}

}  // namespace

TEST(Replay, ARecordedRunPlaysBackTheSameInTheGameAndInTheChecker) {
    const fs::path file = scratchFile("level1.txt");
    const Recorded recorded = recordLevelOne(file);
    ASSERT_EQ(recorded.level, 1);
    const ReplayReading reading = readReplayFile(file.string());
    ASSERT_EQ(reading.error, "");
    EXPECT_FALSE(reading.replay.ended);  // cut off: the script ended mid-level

    // The game, driven by the replay alone: no scripted key, no hand-moved clock.
    {
        InFolder here(BUNDLED_LEVELS);
        console::resetConsole();
        testconsole::reset(123456);
        console::startPlayback({reading.replay.keys, false, 1, [] { throw 1; }, nullptr});
        Game game;
        EXPECT_THROW(runTurnLoop(game), int);
        std::string screen;
        for (int row = 0; row < console::kRows; ++row) screen += testconsole::screen().text(row);
        EXPECT_EQ(screen, recorded.screen);
        EXPECT_EQ(game.currentPlayer().hp, recorded.hp);
        EXPECT_EQ(game.currentLevelIndex(), 1);
        EXPECT_EQ(game.currentPlayer().frame, recorded.frame);
        EXPECT_EQ(game.currentPlayer().lastRest, recorded.lastRest);
        console::resetConsole();
    }
    // The checker: the same level finished with the same hit points.
    std::ostringstream out, err;
    EXPECT_EQ(check::checkReplay(file.string(), BUNDLED_LEVELS, out, err), 0) << err.str();
    fs::current_path(fs::temp_directory_path());
    const std::string report = out.str();
    EXPECT_NE(report.find("level 1: finished, "), std::string::npos) << report;
    EXPECT_NE(report.find("level 2: not finished"), std::string::npos) << report;
    EXPECT_NE(report.find("outcome: cut off"), std::string::npos) << report;
    fs::remove(file);
}

// Keys at every distance from a timed turn's deadline: just inside the wait, on its end, just
// after it (seen by the next wait), and after several timed turns.
TEST(Replay, KeysAtTheEdgesOfAWaitPlayBackOnTheSameTurns) {
    for (const std::uint32_t pace : {1u, 999u, 1000u, 1001u, 5000u}) {
        const fs::path file = scratchFile("pace.txt");
        const Recorded recorded = recordLevelOne(file, pace);
        const ReplayReading reading = readReplayFile(file.string());
        ASSERT_EQ(reading.error, "") << pace;
        InFolder here(BUNDLED_LEVELS);
        console::resetConsole();
        testconsole::reset();
        console::startPlayback({reading.replay.keys, false, 1, [] { throw 1; }, nullptr});
        Game game;
        EXPECT_THROW(runTurnLoop(game), int);
        EXPECT_EQ(game.currentPlayer().frame, recorded.frame) << pace;
        EXPECT_EQ(game.currentPlayer().lastRest, recorded.lastRest) << pace;
        EXPECT_EQ(game.currentPlayer().hp, recorded.hp) << pace;
        EXPECT_EQ(game.currentLevelIndex(), recorded.level) << pace;
        console::resetConsole();
        fs::remove(file);
    }
}

// A failed write tears the last line: the checker plays the lines before it and says why the
// run stops there.
TEST(Replay, ATornRecordingChecksUpToItsLastWholeLine) {
    const fs::path file = scratchFile("torn.txt");
    recordLevelOne(file);
    std::string text = readAll(file);
    ASSERT_GT(text.size(), 4u);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    text.resize(text.size() - 3);
    fs::remove(file);
    std::ofstream(file, std::ios::binary) << text;
    const ReplayReading reading = readReplayFile(file.string());
    ASSERT_EQ(reading.error, "");
    std::ostringstream out, err;
    EXPECT_EQ(check::checkReplay(file.string(), BUNDLED_LEVELS, out, err), 0) << err.str();
    fs::current_path(fs::temp_directory_path());
    EXPECT_NE(out.str().find("level 1: finished, "), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("outcome: cut off: line " + std::to_string(lines) +
                             " is torn: the recording stopped there\n"),
              std::string::npos)
        << out.str();
    fs::remove(file);
}

TEST(Replay, ARunOnOtherLevelsIsRefusedNamingTheFile) {
    const fs::path file = scratchFile("other.txt");
    recordLevelOne(file);
    const fs::path other = fs::temp_directory_path() / "labyrinth-replay-test-levels";
    fs::remove_all(other);
    fs::copy(BUNDLED_LEVELS, other);
    {
        std::ofstream changed(other / "level2.txt", std::ios::app);
        changed << "\n";
    }
    std::ostringstream out, err;
    EXPECT_EQ(check::checkReplay(file.string(), other, out, err), 2);
    EXPECT_NE(err.str().find("level 2 level2.txt differs"), std::string::npos) << err.str();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(other);
    fs::remove(file);
}

TEST(Replay, BadFilesAreRefusedWithTheirNameAndALine) {
    const std::string head =
        "labyrinth-replay 1\ngame 1\nlist initialator.txt 0123456789abcdef\nkeys\n";
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"empty", "", "empty"},
        {"cut in the header", "labyrinth-replay 1\ngame 1\n", "cut short"},
        {"torn in the header", "labyrinth-replay 2\ngame 1\nlist initial", "cut short"},
        {"torn after the end", head + "end 5 0\nk 6", "nothing follows"},
        {"garbage",
         "\x7f"
         "ELF\x01\x02\n",
         "characters"},
        {"not a replay", "hello world\n", "not a labyrinth replay"},
        {"newer format", "labyrinth-replay 7\n", "format 7"},
        {"a terminal sequence", head + "k 1 \x1b]0;owned\x07\n", "characters"},
        {"time going back", head + "k 100 13\nk 99 13\n", "back in time"},
        {"a tick too large", head + "k 99999999999 13\n", "tick"},
        {"a tick past a day", head + "k 86400001 13\n", "past a day"},
        {"a key code no key has", head + "k 1 70000\n", "no key"},
        {"a code beyond a byte", head + "k 1 256\n", "no key"},
        {"a code beyond a byte, far", head + "k 1 65535\n", "no key"},
        {"an empty pack", "labyrinth-replay 1\ngame 1\npack \n", "names a pack"},
        {"a long line", head + "k 1 " + std::string(300, '1') + "\n", "too long"},
        {"after the end", head + "end 5 0\nk 6 13\n", "nothing follows"},
        {"a bad digest", "labyrinth-replay 1\ngame 1\nlist initialator.txt zz\nkeys\n", "digest"},
        {"a bad name", "labyrinth-replay 1\ngame 1\nlist %zz 0123456789abcdef\n", "NAME"},
        {"a pack that is a path", "labyrinth-replay 1\ngame 1\npack ../../etc\n", "pack name"},
    };
    for (const auto& c : cases) {
        const ReplayReading reading = parseReplay(c.text);
        EXPECT_NE(reading.error.find(c.says), std::string::npos) << c.what << ": " << reading.error;
    }
    // A file: its name in the message and exit code 2; a huge one is refused by its size.
    const fs::path file = scratchFile("bad.txt");
    {
        std::ofstream out(file, std::ios::binary);
        out << head;
        const std::string line = "k 1 13\n";
        for (std::size_t n = 0; n * line.size() <= kMostReplayBytes; ++n) out << line;
    }
    std::ostringstream out, err;
    EXPECT_EQ(check::checkReplay(file.string(), BUNDLED_LEVELS, out, err), 2);
    EXPECT_NE(err.str().find(file.string() + ": the replay is over 16 MB"), std::string::npos)
        << err.str();
    fs::remove(file);
    std::ostringstream out2, err2;
    EXPECT_EQ(check::checkReplay(file.string(), BUNDLED_LEVELS, out2, err2), 2);
    EXPECT_NE(err2.str().find(file.string() + ": cannot open"), std::string::npos) << err2.str();
}
