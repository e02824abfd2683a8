// The command line: which folder the game plays, and what it refuses before the console opens.
#include "game/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "game/game.h"
#include "labyrinth_version.h"
#include "support.h"
#include "system/program_path.h"

namespace keys = console::keys;

namespace fs = std::filesystem;

namespace {

// A scratch working folder and, beside it, an installation: a program file that is never run
// and the level folder the game finds from it.
class CommandLine : public ::testing::Test {
protected:
    // Makes the folders but no levels: "play" starts empty, and of the installation only the
    // folder for the program exists. The program's path is just a name to search from, as no file
    // is written there. Tests add levels with install() or writeLevels(), which decides what each
    // search can find.
    void SetUp() override {
        testconsole::reset();
        here = fs::current_path();
        program = dir.path() / "prefix" / "bin" / "labyrinth";
        fs::create_directories(program.parent_path());
        fs::create_directories(here / "play");
    }

    // Separate from SetUp because several tests need the installation to be absent, or to appear
    // halfway through.
    void install() {
        installed = installedLevelFolder(program);
        // An empty path must stop here: joined with a file name it gives the bare name, so
        // writeLevels would put the "Installed" levels into the current folder and the tests could
        // no longer tell the two apart.
        ASSERT_FALSE(installed.empty());
        fs::create_directories(installed);
        writeLevels(installed, "Installed");
    }

    // A level list of three levels whose captions begin with the label.
    static void writeLevels(const fs::path& folder, const std::string& label) {
        // The label ends up in the captions, which is how a test sees which folder was really
        // played: startGame gives "Here 1" or "Installed 1". Each map is 4 by 4 with the player at
        // (1, 1) and its last digit, 4, an exit at (3, 3).
        for (int i = 1; i <= 3; ++i) {
            const std::string name = "level" + std::to_string(i) + ".txt";
            write(folder / name,
                  levelFile(4, 4, "0000000000000004", 1, 1, label + " " + std::to_string(i)));
        }
        // The list's presence is what makes the current folder win over the installation, so a
        // folder with level files alone would not do. The folder must exist beforehand, as writing
        // a file doesn't create it.
        write(folder / kLevelListFile, levelList({"level1.txt", "level2.txt", "level3.txt"}));
    }

    // Binary mode keeps line ends as given on every platform. The stream is a temporary, so the
    // file is flushed and closed before the next statement can read it.
    static void write(const fs::path& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }

    // prepareStart with the given arguments; out and err keep what it printed, folder the
    // folder it chose. The working directory never moves.
    std::optional<int> prepare(std::vector<std::string_view> arguments) {
        // Emptied on each call, so tests that call this in a loop compare the output of the latest
        // call only.
        out.str("");
        err.str("");
        // A value no test expects. The right answer is often the empty path, which an untouched
        // fs::path would match by accident.
        folder = "unset";
        // In these tests no value comes with a folder to play, 0 with help or the version, and 2
        // with a refusal.
        const std::optional<int> code = prepareStart(arguments, program, out, err, folder);
        EXPECT_EQ(fs::current_path(), here);
        return code;
    }

    // Starts the game on the folder prepare chose and gives the first level's caption, or the
    // screen's second row when start-up ended the process.
    std::string startGame() {
        // Queued before the Game is built, because the scripted console throws ScriptEnd when a
        // key is wanted and none is left.
        testconsole::key(keys::kEnter);
        std::unique_ptr<Game> game;
        const int code = runUntilEnd([&] { game = std::make_unique<Game>(folder); });
        EXPECT_EQ(fs::current_path(), here);
        // Any code but -2 means that start-up ended the process. Code and message are folded into
        // one string, such as "exit 1: File didn't open", so a single comparison covers both a
        // caption and a failure.
        if (code != -2) return "exit " + std::to_string(code) + ": " + row(1);
        return game->currentCaption();
    }

    ScratchDir dir;
    fs::path here;
    fs::path program;
    // Empty until install() has run.
    fs::path installed;
    // Filled by prepareStart and handed to Game by startGame. An empty path stands for the working
    // directory.
    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

}  // namespace

TEST_F(CommandLine, TheProgramKnowsItsOwnFile) {
    const fs::path self = sys::programPath();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.is_absolute());
    EXPECT_TRUE(fs::is_regular_file(self));
    // The stem leaves out an extension, so the check also holds where programs end in .exe.
    EXPECT_EQ(self.stem(), "labyrinth_tests");
}

TEST_F(CommandLine, TheInstalledFolderIsFoundFromTheProgramWhereverItWasPut) {
    // No absolute path in the program: two prefixes give the same folder inside each.
    const fs::path a = installedLevelFolder("/opt/a/bin/labyrinth");
    // Neither prefix needs to exist: lexically_relative compares the paths as text and never looks
    // at the disk.
    const fs::path b = installedLevelFolder("/srv/elsewhere/b/bin/labyrinth");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.lexically_relative("/opt/a"), b.lexically_relative("/srv/elsewhere/b"));
    // The first component of the relative path, so the folder lies under the prefix itself and not
    // under its bin.
    EXPECT_EQ(*a.lexically_relative("/opt/a").begin(), "share");
    EXPECT_TRUE(installedLevelFolder("").empty());  // the system could not name the program
}

// Both folders hold a complete set of levels here, so only the order of the search decides between
// them.
TEST_F(CommandLine, WithoutAnArgumentTheCurrentFolderWinsWhenItHoldsTheList) {
    install();
    writeLevels(here, "Here");
    EXPECT_EQ(defaultLevelFolder(program).source, LevelFolder::Source::WorkingFolder);
    EXPECT_EQ(prepare({}), std::nullopt);
    EXPECT_EQ(folder, fs::path());  // the working directory
    EXPECT_EQ(out.str() + err.str(), "");
    EXPECT_EQ(startGame(), "Here 1");
}

TEST_F(CommandLine, WithoutAnArgumentOrAListHereTheInstalledLevelsArePlayed) {
    install();
    const LevelFolder found = defaultLevelFolder(program);
    EXPECT_EQ(found.source, LevelFolder::Source::Installation);
    // equivalent asks the file system whether both paths are the same folder, so a different
    // spelling passes, but the folder has to exist.
    EXPECT_TRUE(fs::equivalent(found.path, installed));
    EXPECT_EQ(prepare({}), std::nullopt);
    EXPECT_TRUE(fs::equivalent(folder, installed));
    EXPECT_EQ(out.str() + err.str(), "");
    EXPECT_EQ(startGame(), "Installed 1");
}

TEST_F(CommandLine, WithoutAListOrAnInstallationTheGameStaysAndSaysTheFileDidNotOpen) {
    // The program in the build tree: nothing installed beside it, so everything is as the game's
    // rules say, and so for a program the system could not name.
    for (const fs::path& who : {program, fs::path()}) {
        // The previous pass ended the game and may have left keys in the script; each pass needs
        // its own.
        testconsole::reset();
        EXPECT_EQ(defaultLevelFolder(who).source, LevelFolder::Source::WorkingFolder);
        out.str("");
        err.str("");
        // Called directly because prepare() always passes the fixture's program. That is also why
        // the streams are emptied by hand above.
        EXPECT_EQ(prepareStart({}, who, out, err, folder), std::nullopt);
        EXPECT_EQ(fs::current_path(), here);
        EXPECT_EQ(folder, fs::path());
        EXPECT_EQ(out.str() + err.str(), "");
        // The 1 ms idle stretch that later() puts before the space matters: dropping the keys
        // already pressed stops at it, so the space survives for the pause.
        testconsole::later(' ');  // the pause
        EXPECT_EQ(startGame(), "exit 1: File didn't open");
    }
}

TEST_F(CommandLine, ANamedFolderIsPlayedBeforeTheCurrentOneAndTheInstallation) {
    install();
    writeLevels(here, "Here");
    writeLevels(here / "play", "Named");
    // Absolute, relative and with a trailing slash: three spellings of one folder, which must all
    // lead to the same levels.
    for (const std::string& name :
         {(here / "play").string(), std::string("play"), std::string("play/")}) {
        testconsole::reset();
        EXPECT_EQ(prepare({name}), std::nullopt) << name;
        EXPECT_TRUE(fs::equivalent(folder, here / "play")) << name;
        EXPECT_EQ(out.str() + err.str(), "") << name;
        EXPECT_EQ(startGame(), "Named 1") << name;
    }
}

// The installation has levels, yet it doesn't stand in for a named folder without a list.
// prepareStart accepts the folder, and only the game's start-up fails, with code 1 and not 2.
TEST_F(CommandLine, ANamedFolderWithoutAListIsPlayedAsTheRulesSay) {
    install();
    EXPECT_EQ(prepare({"play"}), std::nullopt);
    testconsole::later(' ');
    EXPECT_EQ(startGame(), "exit 1: File didn't open");
}

TEST_F(CommandLine, AFolderThatIsNoneIsRefusedWithOneLine) {
    // Something that exists but is no folder, so that its message can differ from the one for a
    // missing name.
    write(here / "file.txt", "3\n");
    // A control character or a byte that isn't valid UTF-8 becomes a question mark, one per byte:
    // the lone 9b gives one, the pair c2 9b two, DEL one. Valid letters such as c3 a9 pass
    // unchanged, while the c3 at the end, cut off from its second byte, is replaced. The literals
    // are split after 9b because a hex escape would otherwise take in the digit 2 that follows.
    const struct {
        std::string argument;
        std::string message;
    } cases[] = {
        {"missing", "labyrinth: no such folder: missing\n"},
        {"file.txt", "labyrinth: not a folder: file.txt\n"},
        {"file.txt/inside", "labyrinth: no such folder: file.txt/inside\n"},
        {"", "labyrinth: no such folder: \n"},
        // Control characters never reach the terminal raw.
        {"bad\x1b[2Jname", "labyrinth: no such folder: bad?[2Jname\n"},
        {"\x9b"
         "2J \xc2\x9b"
         "2J \x7f",
         "labyrinth: no such folder: ?2J ??2J ?\n"},
        {"caf\xc3\xa9 \xe2\x82\xac \xc3",
         "labyrinth: no such folder: caf\xc3\xa9 \xe2\x82\xac ?\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prepare({c.argument}), 2) << c.argument;
        EXPECT_EQ(err.str(), c.message);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(fs::current_path(), here);
    }
    // Nothing was presented in any of the rows: a refusal comes before the game draws its first
    // screen.
    EXPECT_EQ(testconsole::presents(), 0);
}

TEST_F(CommandLine, UnknownOptionsAndExtraArgumentsGiveTheUsageOnStandardError) {
    // "--helpme" and "--version2" show that options are matched whole and not by their beginning,
    // and "--help" with a second argument is an error instead of help. Only the first entry names
    // its type; the loop deduces the element type from it and the others convert.
    for (std::vector<std::string_view> arguments : {std::vector<std::string_view>{"-x"},
                                                    {"--helpme"},
                                                    {"-"},
                                                    {"--"},
                                                    {"--version2"},
                                                    {"play", "play"},
                                                    {"--help", "play"}}) {
        EXPECT_EQ(prepare(arguments), 2) << arguments.front();
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find("Usage: labyrinth [DIR]\n"), std::string::npos) << err.str();
        EXPECT_EQ(fs::current_path(), here);
    }
    EXPECT_EQ(prepare({"-\x07"}), 2);
    // The usage follows the message, so only the text up to the first line end is compared. The
    // bell character comes out as a question mark.
    EXPECT_EQ(err.str().substr(0, err.str().find('\n')), "labyrinth: unknown option -?");
}

TEST_F(CommandLine, VersionPrintsTheVersion) {
    EXPECT_EQ(prepare({"--version"}), 0);
    EXPECT_EQ(out.str(), std::string("labyrinth ") + kVersion + "\n");
    EXPECT_EQ(err.str(), "");
}

// The folder is filled in steps, and their order matters: first no levels, then the installation,
// then a list in the current folder. As the current folder wins over the installation, writing its
// list earlier would hide the installed case.
TEST_F(CommandLine, HelpSaysWhichFolderTheGameWouldPlay) {
    // Returns a copy of the output, since the next prepare() empties the stream.
    const auto helpText = [&] {
        EXPECT_EQ(prepare({"--help"}), 0);
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(fs::current_path(), here);  // help changes nothing
        return out.str();
    };
    const auto has = [](const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    };

    std::string text = helpText();
    EXPECT_TRUE(has(text, "Usage: labyrinth [DIR]\n")) << text;
    EXPECT_TRUE(has(text, "Ctrl-C quits")) << text;
    // The two leading spaces and the line end pin the path to a line of its own, with the reason
    // for the choice on the next line.
    EXPECT_TRUE(
        has(text, "  " + here.string() + "\n  (the current folder; it holds no " + kLevelListFile))
        << text;

    install();
    text = helpText();
    EXPECT_TRUE(has(text, "  " + installed.string() + "\n  (the installed levels")) << text;

    writeLevels(here, "Here");
    text = helpText();
    EXPECT_TRUE(has(text, "  " + here.string() + "\n  (the current folder)\n")) << text;

    // The lambda returns the lines by value, and the loop keeps that vector alive until it ends.
    for (const std::string& line : [&] {
             std::vector<std::string> lines;
             std::istringstream in(text);
             for (std::string l; std::getline(in, l);) lines.push_back(l);
             return lines;
         }()) {
        // A line with the scratch folder's path is as long as that path happens to be, so the
        // limit of 80 columns applies to the other lines only.
        if (line.find(here.string()) == std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
    EXPECT_EQ(prepare({"-h"}), 0);
    // Nothing on disk has changed since the last "--help", so the short option must give exactly
    // the same text.
    EXPECT_EQ(out.str(), text);
}
