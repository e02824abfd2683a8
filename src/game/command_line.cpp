// The command line, read before the console opens.
#include "game/command_line.h"

#include <iostream>
#include <string>
#include <system_error>

#include "console/printable_text.h"
#include "system/program_path.h"
#include "game/game.h"
#include "game/play_options.h"
#include "labyrinth_version.h"
#include "level/level_list.h"

// The installed documentation folder, relative to the program's own folder; set by the build
// from the installation layout. Empty: this build knows no installation.
#ifndef LABYRINTH_INSTALLED_DOCS
#define LABYRINTH_INSTALLED_DOCS ""
#endif

namespace fs = std::filesystem;

namespace {

// Used twice over: it opens the --help text on out, and it follows a refusal on err when there are
// too many folders or an unknown option.
constexpr const char* kSynopsis =
    "Usage: labyrinth [DIR]\n"
    "       labyrinth --pack [NAME]\n"
    "       labyrinth --record FILE [DIR | --pack NAME]\n"
    "       labyrinth --replay FILE [--speed N] [DIR | --pack NAME]\n"
    "       labyrinth --help | --version\n";

// A name from outside, fit for a terminal: a control character, or a byte that is not part of
// whole UTF-8, could drive it, so each shows as '?'.
std::string shown(std::string_view text) {
    return console::printableText(text);
}

// The view points into the temporary string of path.string(), which lasts until the end of the
// full expression; shown returns a string of its own, so nothing keeps the view after that.
std::string shownPath(const fs::path& path) {
    return shown(std::string_view(path.string()));
}

// Resolves relative against the program's folder by text alone: with /opt/lab/bin/labyrinth and
// ../share/doc the result is /opt/lab/share/doc. The disk is not looked at, so the caller must
// still test that the folder exists. An unknown program path or an empty relative gives an empty
// path.
fs::path fromProgram(const fs::path& program, const char* relative) {
    if (program.empty() || *relative == '\0') return {};
    return (program.parent_path() / relative).lexically_normal();
}

// The error_code form keeps a missing or unreadable path from throwing; it counts as no folder. An
// empty path, which fromProgram gives when it knows nothing, is false too.
bool isFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// Which folder the game would play with no folder named, and why.
std::string folderLines(const LevelFolder& folder, bool listHere) {
    // There are three outcomes: the installed levels, the current folder with a list, and the
    // current folder without one. The installation is tested first, because listHere only matters
    // when the current folder is the one chosen.
    std::string text =
        "Without DIR, the game plays the levels in\n  " + shownPath(folder.path) + "\n";
    if (folder.source == LevelFolder::Source::Installation)
        return text + "  (the installed levels: the current folder holds no " + kLevelListFile +
               ")\n";
    if (listHere) return text + "  (the current folder)\n";
    return text + "  (the current folder; it holds no " + kLevelListFile +
           ", so the game would stop\n  with \"File didn't open\")\n";
}

// Builds the text from what is true at this moment: whether the current folder holds a list, which
// folder a bare start would play and whether the documentation is on disk. So the same program can
// print different help in different folders.
std::string help(const fs::path& program) {
    std::error_code error;
    // symlink_status does not follow links, so a link with the list's name counts as present
    // whatever it points to. An error gives false instead of an exception.
    const bool listHere = fs::exists(fs::symlink_status(kLevelListFile, error));
    const fs::path docs = fromProgram(program, LABYRINTH_INSTALLED_DOCS);
    std::string text = kSynopsis;
    text +=
        "\n"
        "A labyrinth game for the text console. Steer through levels of walls, flames,\n"
        "secret walls and medkits to the exit. Each finished level shows the password of\n"
        "the next, so that a later game can start there.\n"
        "\n"
        "The game plays the level list " +
        std::string(kLevelListFile) +
        " and the levels it names: from\n"
        "DIR when given, else from the current folder";
    // The std::string around the second branch is needed: two character pointers cannot be added,
    // and it gives both branches of the choice one common type.
    text += !knowsInstalledLevels() ? ".\n"
                                    : std::string(" when it holds ") + kLevelListFile +
                                          ",\nelse from the installed levels.\n";
    // Asks defaultLevelFolder just as prepareStart does when no argument is left, so the folder
    // named here is the one such a start plays. Keep the two calls alike.
    text += folderLines(defaultLevelFolder(program), listHere);
    text +=
        "\n"
        "Keys: the cursor keys (or capital H K M P) move; any other key of code 100 or\n"
        "less takes a turn in place, and with no key the game takes a turn every second.\n"
        "Pause: a lower-case letter from e to z (any key above code 100) holds the game\n"
        "until a key of code 100 or less. Ctrl-C quits, Ctrl-Z suspends. The terminal\n"
        "must be at least 80 x 25. With NO_COLOR set, the game draws in monochrome.\n"
        "\n"
        "--pack NAME plays an installed level pack; --pack alone lists them.\n"
        "--record FILE writes every key the game reads, with its time, to a new FILE;\n"
        "--replay FILE shows that run again (--speed N: N times faster; any key stops\n"
        "it). labyrinth-check --replay FILE checks one without a terminal.\n"
        "\n"
        "Exit status: 0 after GAME OVER or YOU WIN, 1 when the level list does not open\n"
        "or names no levels, 2 for a command line the game refuses.\n"
        "\n";
    // A documentation folder set in the build may still be absent on this machine, so the disk
    // decides which of the two endings is printed.
    if (isFolder(docs))
        text += "More: man labyrinth, and README.md and docs/ in\n  " + shownPath(docs) + "\n";
    else
        text += "More: README.md and docs/ in the game's source.\n";
    return text;
}

// A folder the player named; false, with a one-line message, when it is none the game can play.
bool namedFolder(std::string_view name, std::ostream& err) {
    const fs::path folder{std::string(name)};
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) {
        // An absent name, or a path that runs through a plain file as in file.txt/levels, is
        // simply no such folder. Other errors mean that the path could not be looked up, so the
        // system's own words are added to tell the player why.
        if (error && error != std::errc::no_such_file_or_directory &&
            error != std::errc::not_a_directory) {
            err << "labyrinth: cannot enter " << shown(name) << ": " << error.message() << "\n";
        } else {
            err << "labyrinth: no such folder: " << shown(name) << "\n";
        }
        return false;
    }
    if (!fs::is_directory(status)) {
        err << "labyrinth: not a folder: " << shown(name) << "\n";
        return false;
    }
    return true;
}

}  // namespace

// Sees only what takePlayOptions left over: a folder, --help, --version or something unknown.
// folder is written only when the result is empty; with an exit code it keeps its old value.
std::optional<int> prepareStart(const std::vector<std::string_view>& arguments,
                                const fs::path& program, std::ostream& out, std::ostream& err,
                                fs::path& folder) {
    // The count is tested before the words are, so --help together with a folder is two arguments
    // and is refused with code 2 instead of printing the help.
    if (arguments.size() > 1) {
        err << "labyrinth: one level folder at most\n" << kSynopsis;
        return kUsageExitCode;
    }
    if (arguments.empty()) {
        // The installed levels, or the current folder: where the level list then does not open
        // when it holds none, as for any missing list.
        const LevelFolder found = defaultLevelFolder(program);
        // Only the installed levels need a path here. The current folder is passed on as an empty
        // path, which stands for the working directory in the later steps.
        folder = found.source == LevelFolder::Source::Installation ? found.path : fs::path();
        return std::nullopt;
    }
    const std::string_view argument = arguments.front();
    if (argument == "--help" || argument == "-h") {
        out << help(program);
        return 0;
    }
    if (argument == "--version") {
        out << "labyrinth " << kVersion << "\n";
        return 0;
    }
    // The empty test must come first, since front() needs at least one character. An empty
    // argument goes on to namedFolder, which refuses it as no such folder. A folder whose name
    // starts with a dash has to be written with a path before it, such as ./-levels.
    if (!argument.empty() && argument.front() == '-') {
        err << "labyrinth: unknown option " << shown(argument) << "\n" << kSynopsis;
        return kUsageExitCode;
    }
    if (!namedFolder(argument, err)) return kUsageExitCode;
    folder = fs::path(std::string(argument));
    return std::nullopt;
}

int runFromCommandLine(int argc, char** argv) {
    // The program's name is skipped only when there is one: with argc 0 both ends of the range are
    // argv and the list is empty.
    std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const fs::path program = sys::programPath();
    // Must live as long as arguments is used: for a pack, takePlayOptions puts a view of
    // options.packFolder into that list.
    PlayOptions options;
    fs::path folder;
    // The three steps build on each other and stop at the first exit code. takePlayOptions removes
    // its options from arguments, prepareStart turns the rest into folder, and startPlayOptions
    // needs that folder to compare or protect the level files.
    std::optional<int> code = takePlayOptions(arguments, program, options, std::cout, std::cerr);
    if (!code) code = prepareStart(arguments, program, std::cout, std::cerr, folder);
    if (!code) code = startPlayOptions(options, folder, std::cerr);
    if (code) {
        std::cout.flush();
        return *code;
    }
    // run never returns, so no exit code follows it.
    run(folder);
}
