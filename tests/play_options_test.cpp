// --pack, --record and --replay on the command line: which folder they play, what they write,
// and what they refuse before the console opens.
#include "game/play_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "game/command_line.h"
#include "game/game.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

// An installation in a scratch folder with two packs beside its levels; the program file is
// never run.
class PlayOptionsTest : public ::testing::Test {
protected:
    // The packs folder is built on what installedLevelFolder gives for this program path, so the
    // tests follow that rule instead of repeating it. Only the bin folder is made, with no program
    // file in it.
    void SetUp() override {
        testconsole::reset();
        program = dir.path() / "prefix" / "bin" / "labyrinth";
        fs::create_directories(program.parent_path());
        packs = installedLevelFolder(program) / "packs";
        writePack("tiny", 3, "Tiny");
        writePack("duo", 2, "Duo");
        fs::create_directories(packs / "not a pack");  // no name the option takes
    }

    // Makes l1.txt up to the given count, and a list whose first line is that count. Each level is
    // one row, 0004, with the start at column 0, so three steps to the right reach the 4 at column
    // 3. The captions are the label and the number, as in Tiny 1.
    void writePack(const std::string& name, int levels, const std::string& label) {
        const fs::path folder = packs / name;
        fs::create_directories(folder);
        std::string list = std::to_string(levels) + "\n";
        for (int i = 1; i <= levels; ++i) {
            const std::string file = "l" + std::to_string(i) + ".txt";
            std::ofstream(folder / file)
                << levelFile(4, 1, "0004", 0, 0, label + " " + std::to_string(i));
            list += file + "\n";
        }
        std::ofstream(folder / kLevelListFile) << list;
    }

    // The options taken, then the folder chosen: the exit code, or -1 when the game would start.
    int start(std::vector<std::string_view> arguments) {
        // What an earlier call printed or chose is dropped, so that one test can make several
        // calls and look at the last one alone.
        out.str("");
        err.str("");
        folder.clear();
        // Each step runs only if the ones before it gave no exit code. startPlayOptions comes last
        // because it works on the folder, which is still empty while the options are being taken.
        std::optional<int> code = takePlayOptions(arguments, program, options, out, err);
        if (!code) code = prepareStart(arguments, program, out, err, folder);
        if (!code) code = startPlayOptions(options, folder, err);
        return code ? *code : -1;
    }

    // Builds a Game on the folder that start() chose, with Enter already queued for it. A code of
    // -2 means here that the constructor returned and there is a game to ask; any other code is
    // returned as text, so that a failed comparison shows it.
    std::string firstCaption() {
        testconsole::key(13);
        std::unique_ptr<Game> game;
        const int code = runUntilEnd([&] { game = std::make_unique<Game>(folder); });
        return code == -2 ? game->currentCaption() : "exit " + std::to_string(code);
    }

    // Also the current folder during a test, so relative names such as a.txt land in it.
    ScratchDir dir;
    fs::path program;
    fs::path packs;
    // Not reset by start(): a test that calls start() again assigns a fresh PlayOptions first.
    PlayOptions options;
    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace

// duo is listed before tiny although SetUp makes tiny first, and the folder named "not a pack" is
// left out. The code is 0, so the call ends without a game.
TEST_F(PlayOptionsTest, PackAloneListsThePacksWithTheirLevelCountsAndFolder) {
    EXPECT_EQ(start({"--pack"}), 0);
    EXPECT_EQ(out.str(), "Packs in " + packs.lexically_normal().string() +
                             ":\n  duo  2 levels\n  tiny  3 levels\n"
                             "Play one with: labyrinth --pack NAME\n");
}

// fs::equivalent compares what the paths lead to, not how they are spelt. The last check holds
// that choosing a pack leaves the current folder as it was.
TEST_F(PlayOptionsTest, PackNamePlaysThatPackFromAnyFolder) {
    EXPECT_EQ(start({"--pack", "tiny"}), -1) << err.str();
    EXPECT_EQ(firstCaption(), "Tiny 1");
    EXPECT_TRUE(fs::equivalent(folder, packs / "tiny"));
    EXPECT_TRUE(fs::equivalent(fs::current_path(), dir.path()));
}

TEST_F(PlayOptionsTest, RefusedCallsSayWhyAndGiveTwo) {
    // The folder "not a pack" does exist, yet it is refused in the same words as a missing one. A
    // second --pack with nothing after it is told that it needs a name, not that it is given
    // twice: the missing value is reported first.
    const struct {
        std::vector<std::string_view> arguments;
        const char* says;
    } cases[] = {
        {{"--pack", "nope"}, "no pack named nope"},
        {{"--pack", "../tiny"}, "no pack named ../tiny"},
        {{"--pack", "not a pack"}, "no pack named not a pack"},
        {{"--pack", "tiny", "."}, "a pack or a level folder, not both"},
        {{"--pack", "tiny", "--pack"}, "--pack needs a pack's name"},
        {{"--record"}, "--record needs a file"},
        {{"--replay", "missing.txt"}, "missing.txt: cannot open the replay"},
        {{"--speed", "4"}, "--speed is for --replay"},
        {{"--speed", "0"}, "--speed takes a whole number from 1 to 1000"},
        {{"--speed", "x2"}, "--speed takes a whole number"},
        {{"--record", "a.txt", "one", "two"}, "one level folder at most"},
        {{"--pack", ""}, "--pack needs a pack's name"},
        {{"--record", "a.txt", "--record", "b.txt"}, "--record is given twice"},
        {{"--pack", "tiny", "--pack", "duo"}, "--pack is given twice"},
        {{"--speed", "2", "--speed", "3"}, "--speed is given twice"},
    };
    for (const auto& c : cases) {
        options = PlayOptions{};
        EXPECT_EQ(start(c.arguments), 2) << c.says;
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.says << ": " << err.str();
        EXPECT_EQ(out.str(), "") << c.says;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "a.txt"));  // nothing is written for a refused call
    EXPECT_FALSE(fs::exists(dir.path() / "b.txt"));
}

TEST_F(PlayOptionsTest, RecordRefusesEveryNameItWouldReplaceOrTheGameReads) {
    dir.write("old.txt", "precious");
    dir.write("victim.txt", "secret");
    fs::create_symlink(dir.path() / "victim.txt", dir.path() / "link.txt");
    // Nothing is found at dangling.txt by a check that follows links, and writing through it would
    // create nowhere.txt. The link itself has to count as something being there.
    fs::create_symlink(dir.path() / "nowhere.txt", dir.path() / "dangling.txt");
    fs::create_directory(dir.path() / "folder");
    // The list of this pack names gone.txt, which is not there. The name is free and its folder
    // exists, so only reading the list can give the reason to refuse it.
    fs::create_directories(packs / "holey");
    std::ofstream(packs / "holey" / kLevelListFile) << "2\nl1.txt\ngone.txt\n";
    std::ofstream(packs / "holey" / "l1.txt") << levelFile(4, 1, "0004", 0, 0, "Holey");
    const std::string tiny = (packs / "tiny").string();
    // The list and l2.txt of tiny exist, but the reason given is that the game reads them, so that
    // check comes before the one for a taken name. The target with /./../tiny/ in it shows that
    // another spelling of the same path is recognised. In old.txt/run.txt a plain file stands
    // where a folder is needed.
    const struct {
        std::string target;
        const char* pack;
        const char* says;
    } cases[] = {
        {"old.txt", "tiny", "something is there already"},
        {"link.txt", "tiny", "something is there already"},
        {"dangling.txt", "tiny", "something is there already"},
        {"folder", "tiny", "something is there already"},
        {"no folder/run.txt", "tiny", "its folder is not there"},
        {"old.txt/run.txt", "tiny", "its folder is not there"},
        {tiny + "/" + kLevelListFile, "tiny", "it is the level list, which the game reads"},
        {tiny + "/./../tiny/" + kLevelListFile, "tiny", "it is the level list"},
        {tiny + "/l2.txt", "tiny", "it is level 2 of the level list"},
        {(packs / "holey" / "gone.txt").string(), "holey", "it is level 2 of the level list"},
    };
    for (const auto& c : cases) {
        options = PlayOptions{};
        EXPECT_EQ(start({"--record", c.target, "--pack", c.pack}), 2) << c.target;
        EXPECT_NE(err.str().find("labyrinth: cannot record to "), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.says), std::string::npos) << c.target << ": " << err.str();
        // Puts the current folder back for the next case, whose relative name is meant for the
        // scratch folder.
        fs::current_path(dir.path());
    }
    // The contents are compared, not just the presence of the files: victim.txt would have changed
    // if link.txt had been written through.
    EXPECT_EQ(readAll(dir.path() / "old.txt"), "precious");
    EXPECT_EQ(readAll(dir.path() / "victim.txt"), "secret");
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere.txt"));
    EXPECT_FALSE(fs::exists(packs / "holey" / "gone.txt"));
    EXPECT_EQ(readAll(packs / "tiny" / kLevelListFile), "3\nl1.txt\nl2.txt\nl3.txt\n");
}

// The file is made only when the game has passed its start-up checks: a run that stops there
// leaves none, and a name taken meanwhile is refused, not replaced.
TEST_F(PlayOptionsTest, TheRecordingIsMadeOnlyOnceTheStartUpChecksPassed) {
    const fs::path file = dir.path() / "run.txt";
    fs::create_directory(dir.path() / "empty");
    const std::string empty = (dir.path() / "empty").string();
    // An empty folder passes start(): the missing level list is noticed only when the Game is
    // built, which then ends with code 1.
    EXPECT_EQ(start({"--record", file.string(), empty}), -1) << err.str();
    EXPECT_FALSE(fs::exists(file));
    testconsole::later(' ');                       // for the message's pause
    EXPECT_EQ(runUntilEnd([&] { Game game(folder); }), 1);  // no level list
    EXPECT_FALSE(fs::exists(file));
    console::resetConsole();
    // That game stopped before its checks were passed, so what was set to run at that point is
    // cleared here and cannot carry over to the next game.
    whenStartUpChecked(nullptr);

    options = PlayOptions{};
    EXPECT_EQ(start({"--record", file.string(), "--pack", "tiny"}), -1) << err.str();
    EXPECT_FALSE(fs::exists(file));
    // The name was free when start() looked at it and is taken before the game is built. The
    // second refusal therefore comes from inside the Game constructor, with code 2.
    dir.write("run.txt", "taken meanwhile");
    EXPECT_EQ(runUntilEnd([&] { Game game(folder); }), 2);
    EXPECT_EQ(readAll(file), "taken meanwhile");
    console::resetConsole();
    fs::remove(file);

    options = PlayOptions{};
    EXPECT_EQ(start({"--record", file.string(), "--pack", "tiny"}), -1) << err.str();
    testconsole::key(13);
    EXPECT_EQ(runUntilEnd([&] { Game game(folder); }), -2);
    console::resetConsole();
    // rfind with position 0 can match only at the very start, so a result of 0 means that the file
    // begins with this text.
    EXPECT_EQ(readAll(file).rfind("labyrinth-replay 2\ngame ", 0), 0u) << readAll(file);
}

// Plays tiny to its end while recording, reads the file back, then replays it on the right pack
// and on a wrong one.
TEST_F(PlayOptionsTest, ARecordingNamesThePackAndItsFilesAndItsReplayRefusesOtherLevels) {
    const fs::path file = dir.path() / "run.txt";
    const std::string name = file.string();
    EXPECT_EQ(start({"--record", name, "--pack", "tiny"}), -1) << err.str();
    testconsole::key(13);
    for (int i = 0; i < 9; ++i) testconsole::key('M');  // three steps to each exit
    testconsole::later(' ');                            // for the banner's pause
    EXPECT_EQ(runUntilEnd([&] {
                  Game game(folder);
                  runTurnLoop(game);
              }),
              0);
    console::resetConsole();
    std::ifstream in(file);
    std::stringstream recorded;
    recorded << in.rdbuf();
    const ReplayReading reading = parseReplay(recorded.str());
    ASSERT_EQ(reading.error, "") << recorded.str();
    EXPECT_EQ(reading.replay.pack, "tiny");
    // The level list and the three levels make four; l1.txt is at index 1, after the list.
    ASSERT_EQ(reading.replay.files.size(), 4u);
    EXPECT_EQ(reading.replay.files[1].name, "l1.txt");
    EXPECT_TRUE(reading.replay.ended);
    EXPECT_EQ(reading.replay.endCode, 0);
    // Enter at the start, nine steps and the key for the banner's pause: 1 + 9 + 1 = 11. Keys that
    // only end a pause are recorded too.
    EXPECT_EQ(reading.replay.keys.size(), 11u);

    // The replay plays its pack unless told otherwise; on another pack it names what differs.
    options = PlayOptions{};
    EXPECT_EQ(start({"--replay", name}), -1) << err.str();
    EXPECT_TRUE(fs::equivalent(folder, packs / "tiny"));
    console::resetConsole();
    options = PlayOptions{};
    // The list of duo begins with 2 and that of tiny with 3, so the list itself already differs
    // and is what the message names.
    EXPECT_EQ(start({"--replay", name, "--pack", "duo"}), 2);
    EXPECT_NE(err.str().find(name + " was made on other levels: the level list initialator.txt "
                                    "differs"),
              std::string::npos)
        << err.str();
}
