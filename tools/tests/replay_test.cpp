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
#include "game/play_options.h"
#include "playability.h"
#include "replay_check.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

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
    console::resetConsole();
    testconsole::reset();
    auto writer = std::make_shared<ReplayWriter>();
    fs::remove(file);
    EXPECT_TRUE(writer->create(file.string()));
    writer->header("test", "", levelFilesHere(BUNDLED_LEVELS));
    console::startRecording({[writer](const console::TimedKey& k) { writer->key(k); },
                             [writer](std::uint32_t t, int c) { writer->end(t, c); }});
    testconsole::key(13);
    Game game(BUNDLED_LEVELS);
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
        console::resetConsole();
        testconsole::reset(123456);
        console::startPlayback({reading.replay.keys, false, 1, [] { throw 1; }, nullptr, nullptr});
        Game game(BUNDLED_LEVELS);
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
        console::resetConsole();
        testconsole::reset();
        console::startPlayback({reading.replay.keys, false, 1, [] { throw 1; }, nullptr, nullptr});
        Game game(BUNDLED_LEVELS);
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
                             " is torn: the recording stopped there, started at level 1\n"),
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

namespace {

// Three levels of one row, the exit a step right of the start, in a folder of their own that is
// never the working directory.
class TinyLevels : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "level" + std::to_string(i) + ".txt";
            // Level 1 starts on a flame.
            std::ofstream(folder / name, std::ios::binary)
                << (i == 1 ? levelFile(4, 1, "2400", 0, 0, "Tiny 1")
                           : levelFile(4, 1, "0040", 1, 0, "Tiny " + std::to_string(i)));
        }
        std::ofstream(folder / kLevelListFile, std::ios::binary)
            << levelList({"level1.txt", "level2.txt", "level3.txt"});
    }
    void TearDown() override {
        console::resetConsole();
        fs::remove_all(folder);
        fs::remove(file);
    }

    // A replay file of these keys, written as the recorder writes one.
    void write(const std::vector<console::TimedKey>& keys) {
        ReplayWriter writer;
        fs::remove(file);
        ASSERT_TRUE(writer.create(file.string()));
        writer.header("test", "", levelFilesHere(folder));
        for (const console::TimedKey& key : keys) writer.key(key);
    }

    // The file's line of its nth key (from 0), counted from the text itself: a `k` line holds
    // one key or COUNT of them, an `s` line two hexadecimal digits a key.
    std::uint32_t lineOfKey(std::size_t nth) const {
        std::ifstream in(file);
        std::string line;
        std::uint32_t number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::istringstream words(line);
            std::string kind, tick, codes, run;
            words >> kind >> tick >> codes >> run;
            if (kind != "k" && kind != "s") continue;
            const std::size_t count = kind == "s"   ? codes.size() / 2
                                      : run.empty() ? 1
                                                    : std::stoul(run);
            if (nth < count) return number;
            nth -= count;
        }
        return 0;
    }

    // Each test its own: ctest runs them side by side.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path folder = scratchFile("levels-" + name);
    const fs::path file = scratchFile(name + ".txt");
};

std::vector<console::TimedKey> typed(std::string_view text, std::uint32_t tick) {
    std::vector<console::TimedKey> keys;
    for (const char c : text) keys.push_back({tick, static_cast<unsigned char>(c)});
    keys.push_back({tick, 13});
    return keys;
}

}  // namespace

// The figures and the outcome, to the tenth of a second, from level 1 or from a password's level;
// neither program enters the level folder.
TEST_F(TinyLevels, TheCheckerReportsEachLevelAndWhereTheRunBegan) {
    const struct {
        const char* password;
        std::int32_t start;
        std::vector<console::TimedKey> moves;
        std::string report;
    } cases[] = {
        {"",
         1,
         // A timed turn at 4000 first, burning 5; each later level is loaded on the turn
         // before it; 5000 ms after the start, level 2's turn rests a point back.
         {{4370, 'M'}, {8055, 'M'}, {11999, 'M'}},
         "level 1: finished, 95 hp at the exit, 2 turns, 4.3 s\n"
         "level 2: finished, 96 hp at the exit, 1 turn, 3.6 s\n"
         "level 3: finished, 96 hp at the exit, 1 turn, 3.9 s\n"
         "outcome: YOU WIN, started at level 1\n"},
        {"opal",
         2,
         {{3500, 'M'}, {6740, 'M'}},
         "level 2: finished, 100 hp at the exit, 1 turn, 3.5 s\n"
         "level 3: finished, 100 hp at the exit, 1 turn, 3.2 s\n"
         "outcome: YOU WIN, started at level 2 with a password\n"},
        {"wren",
         3,
         {{3999, ' '}, {4100, 'K'}},
         "level 3: not finished, 2 turns, 4.1 s\n"
         "outcome: cut off: the run stopped after its last key, started at level 3 with a "
         "password\n"},
    };
    const fs::path here = fs::current_path();
    for (const auto& c : cases) {
        std::vector<console::TimedKey> keys = typed(c.password, 0);
        keys.insert(keys.end(), c.moves.begin(), c.moves.end());
        write(keys);
        std::ostringstream out, err;
        EXPECT_EQ(check::checkReplay(file.string(), folder, out, err), 0) << err.str();
        EXPECT_EQ(out.str(), c.report) << c.password;
        EXPECT_EQ(fs::current_path(), here);

        // The same run through the function a scoreboard calls, and through the game.
        const ReplayReading reading = readReplayFile(file.string());
        const check::ReplayRun run = check::replayRun(reading.replay, folder);
        EXPECT_EQ(run.startLevel, c.start);
        EXPECT_EQ(fs::current_path(), here);
        console::resetConsole();
        testconsole::reset();
        console::startPlayback({reading.replay.keys, false, 1,
                                [] { throw testconsole::ScriptEnd{}; }, nullptr, nullptr});
        std::unique_ptr<Game> game;
        // Each replay ends after its last key: a won run at its banner's pause.
        EXPECT_EQ(runUntilEnd([&] {
                      game = std::make_unique<Game>(folder);
                      runTurnLoop(*game);
                  }),
                  -1);
        EXPECT_EQ(fs::current_path(), here);
        EXPECT_EQ(onScreen("Press any key to continue"), run.outcome == "YOU WIN") << c.password;
        EXPECT_EQ(game != nullptr && game->figures().size() == run.levels.size(), true);
        console::resetConsole();
    }
}

// A machine-made file with every key at tick 0: the game reads no key before its level screen's
// three seconds are over, so the first move is no key it could have read then.
TEST_F(TinyLevels, AForgedRunWithEveryKeyAtTickZeroIsRefusedNamingItsLine) {
    write({{0, 13}, {0, 'M'}, {0, 'M'}, {0, 'M'}});
    const std::string says = file.string() + ": line " + std::to_string(lineOfKey(1)) +
                             ": the key at tick 0 comes before the game could read it (its "
                             "clock stood at 3000 ms): this is no run of the game\n";
    std::ostringstream out, err;
    EXPECT_EQ(check::checkReplay(file.string(), folder, out, err), 2);
    EXPECT_EQ(err.str(), "labyrinth-check: " + says);
    EXPECT_EQ(out.str(), "");

    // The game's --replay refuses it too, with exit code 2 and the same words.
    PlayOptions options;
    const std::string fileName = file.string();
    const std::string folderName = folder.string();
    std::vector<std::string_view> arguments{"--replay", fileName, folderName};
    std::ostringstream sink;
    ASSERT_EQ(takePlayOptions(arguments, "", options, sink, sink), std::nullopt) << sink.str();
    console::resetConsole();
    testconsole::reset();
    testconsole::idle(60000);  // the shown replay waits its level screen out
    ASSERT_EQ(startPlayOptions(options, folder, sink), std::nullopt) << sink.str();
    EXPECT_EQ(runUntilEnd([&] {
                  Game game(folder);
                  runTurnLoop(game);
              }),
              console::kRefusedPlaybackExitCode);
}

// The keys as the recorder writes them are a run the game could have read, at every pace.
TEST_F(TinyLevels, KeysOnTheTicksTheGameReadsThemAtAreNotRefused) {
    for (const std::uint32_t first : {3000u, 3001u, 3999u, 4000u, 4001u}) {
        write(
            {{0, 13}, {first, 'M'}, {first + 3000, 'M'}, {first + 6000, 224}, {first + 6000, 'M'}});
        std::ostringstream out, err;
        EXPECT_EQ(check::checkReplay(file.string(), folder, out, err), 0) << first << err.str();
        EXPECT_NE(out.str().find("outcome: YOU WIN"), std::string::npos) << first << out.str();
    }
    // One millisecond short of the level screen's end is not.
    write({{0, 13}, {2999, 'M'}});
    std::ostringstream out, err;
    EXPECT_EQ(check::checkReplay(file.string(), folder, out, err), 2);
    EXPECT_NE(err.str().find("the key at tick 2999 comes before"), std::string::npos) << err.str();
}

// A shown replay looks at the keyboard before every recorded key: a key pressed while a million
// recorded keys fall on one tick (a paste into the password line) stops it at once.
TEST_F(TinyLevels, AKeyStopsAShownReplayAmongAMillionKeysOnOneTick) {
    std::vector<console::TimedKey> keys(1000000, console::TimedKey{0, 'z'});
    keys.push_back({0, 13});
    console::resetConsole();
    testconsole::reset();
    testconsole::key(' ');  // on the keyboard from the start
    bool stopped = false;
    console::startPlayback({keys, true, 1, nullptr, [&] { stopped = true; }, nullptr});
    EXPECT_EQ(runUntilEnd([&] { Game game(folder); }), 0);
    EXPECT_TRUE(stopped);
    EXPECT_LE(console::playbackKeysRead(), 1u);
}
