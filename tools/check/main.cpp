// labyrinth-check [DIR] | --show LEVELFILE | --scores REPLAYS [DIR] | ... | --help | --version
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "check.h"
#include "replay_check.h"
#include "svg_picture.h"
#include "plan.h"
#include "score_page.h"
#include "scores.h"
#include "system/input_file.h"
#include "system/output_terminal.h"
#include "labyrinth_version.h"
#include "level/level_folder.h"
#include "level/level_list.h"
#include "system/output_terminal.h"
#include "system/program_path.h"
#include "text_util.h"

namespace {

namespace fs = std::filesystem;

// Printed whole by wrongCall on standard error and placed at the head of help() on standard
// output, so a mode added to main needs its line here only once. It ends in a newline of its own.
constexpr const char* kUsage =
    "usage: labyrinth-check [DIR]             check DIR/initialator.txt, its levels\n"
    "       labyrinth-check --show LEVELFILE  one level as a map with its best path\n"
    "       labyrinth-check --svg LEVELFILE [--path]  the level as an SVG picture\n"
    "       labyrinth-check --replay FILE [DIR]  a recorded run played on DIR's levels\n"
    "       labyrinth-check --plan LEVELFILE  one level as a plain-text plan\n"
    "       labyrinth-check --scores REPLAYS [DIR] [--html [--site URL]]\n"
    "                                         the best runs of a folder of replays\n"
    "       labyrinth-check --help | --version\n";

// The usage lines go out as they stand because their columns are aligned by hand; only the prose
// passes through wrapped, at a fixed 80 columns. The limits and the hit point rules come from the
// constants and hitPointRules(), so the text follows when those change.
std::string help() {
    using check::wrapped;
    return std::string(kUsage) + "\n" +
           wrapped(
               "Reads the level list and the levels exactly as the game does and says what the "
               "game will make of them, one finding a line: FILE:LINE:COL: error|warning|note: "
               "text (columns count bytes from 1). Text from the files is shown with control "
               "characters, invalid UTF-8 and bidirectional controls escaped. The exit code is "
               "1 when there is an error, 0 otherwise, and 2 for a wrong call. Without DIR it "
               "checks "
               "the levels the game would play: the current folder's, or the installed levels "
               "when the current folder holds no level list.",
               80) +
           "\n" +
           wrapped(
               "For every level it works out whether an exit can be reached, and the least hit "
               "points a player must arrive with. With many medkits (cells x 2^medkits above " +
                   std::to_string(check::kExactStateLimit) +
                   ") the figure is a bound. It then plays the list through: a fresh player "
                   "takes level 1 on its best path (the one that leaves the most hit points) "
                   "and arrives at level 2 with what is left, and so on: one note a level gives "
                   "the path and the hit points in and out (a range where the figure is a "
                   "bound). Grids of more than " +
                   std::to_string(check::kMaxCheckedCells) +
                   " cells are not analysed: their fields are checked, their cells counted.",
               80) +
           "\n" + wrapped(check::hitPointRules(), 80) + "\n" +
           wrapped(
               "--plan prints the level as the game reads it, one character a square (# wall, . "
               "floor, ^ flame, = secret wall, E exit, + medkit, S the start), after a first "
               "line of the caption in double quotes; labyrinth-edit --import reads it back. "
               "What a plan cannot hold is said on standard error, and the exit code is then 1.",
               80) +
           "\n" +
           wrapped(
               "--scores plays every file of the folder REPLAYS (not its subfolders, no "
               "symbolic link) on the levels of DIR, or with no DIR on the pack the replay "
               "names or the levels the checker would check, and prints each level's best "
               "runs: least game-clock time to the exit, then fewer turns, then more hit "
               "points left. Each file that is no replay or does not check is named once as "
               "skipped, with the reason. --html writes the same as one static HTML page, each "
               "run a link to watch it: URL#run=DATA, URL given by --site (index.html when "
               "left out: an http or https URL, or a relative one). The exit code is 0 when "
               "the folder was read, skipped files or not; 1 when standard output could not "
               "be written; 2 for a wrong call or a folder that does not open.",
               80) +
           "\n" +
           wrapped(
               "--show colours the map when standard output is a terminal, unless NO_COLOR is "
               "set, and wraps its prose to the terminal's width.",
               80);
}

// A misuse: the usage, or a hint of the right call, on standard error.
int wrongCall(const std::string& hint = {}) {
    // A hint replaces the usage rather than joining it: wrongCall("--site is for --html") prints
    // just "labyrinth-check: --site is for --html".
    std::cerr << (hint.empty() ? std::string(kUsage) : "labyrinth-check: " + hint + '\n');
    // Returned, not passed to exit, so that callers can write "return wrongCall(...)" and main
    // hands the 2 on as the exit code.
    return 2;
}

// Zero or fewer columns means that no terminal width is known, which rules colour out. NO_COLOR
// counts by its presence alone, so even an empty value turns colour off.
bool colourWanted(int columns) {
    const char* term = std::getenv("TERM");
    // An unset TERM does not count as dumb; the null test has to come first, as strcmp may not be
    // given a null pointer.
    const bool dumb = term != nullptr && std::strcmp(term, "dumb") == 0;
    return columns > 0 && !dumb && std::getenv("NO_COLOR") == nullptr;
}

bool isFolder(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw. The error itself is dropped, so a missing
    // path and one that cannot be examined both give false.
    return fs::is_directory(path, error);
}

// Used beside isFolder to tell a path that is missing from one that is there but of another kind,
// since the two get different hints.
bool exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// The plan on standard output, what it cannot hold on standard error.
int printPlan(const std::string& file) {
    const std::string name = check::shownName(file);
    // Opened by the path as given; the name from shownName serves the messages only.
    sys::InputFile input(file.c_str());
    if (!input.isOpen()) {
        std::cerr << "labyrinth-check: " << name << " " << check::whyNotOpen(file) << '\n';
        return 1;
    }
    // checkLevel needs a report to write to, but its findings are not printed in this mode: the
    // caller hears of an oversized level and of the notes from planOf.
    check::Report report;
    const check::LevelResult level = check::checkLevel(input.stream(), name, report);
    if (level.tooLarge) {
        std::cerr << "labyrinth-check: " << name << " has more than "
                  << check::kMaxCheckedCells << " squares: no plan is made of it\n";
        return 1;
    }
    // The notes are gathered first and go to standard error, so standard output carries nothing
    // but the plan and can be redirected to a file that is read back later.
    std::vector<std::string> notes;
    std::cout << check::planOf(level.grid, level.caption, notes);
    for (const std::string& note : notes) std::cerr << name << ": " << note << '\n';
    // The plan has been printed in either case; 1 tells a script that it does not hold everything
    // the level does.
    return notes.empty() ? 0 : 1;
}

// --scores REPLAYS [DIR] [--html] [--site URL], the arguments after --scores.
int printScores(const std::vector<std::string>& arguments) {
    // Options and folders may come in any order. Among the folders the order counts: the first
    // holds the replays, the second, if given, the levels.
    std::vector<std::string> folders;
    bool html = false;
    // Left empty until --site is seen, which lets the check after the loop tell "not given" from
    // any address.
    std::optional<std::string> site;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--html") {
            html = true;
        } else if (argument == "--site") {
            // With the arguments "runs --html --site", i is 2 and the size 3, so the call is
            // refused here before arguments[3] would be read.
            if (i + 1 >= arguments.size()) return wrongCall("--site needs the page's URL");
            // The increment consumes the address, so the loop does not take it for a folder; from
            // here on arguments[i] is the address, which the refusal quotes.
            site = check::siteAddress(arguments[++i]);
            if (!site)
                return wrongCall("--site takes an http or https URL, or a relative one, not " +
                                 check::inQuotes(arguments[i]));
        } else if (!argument.empty() && argument[0] == '-') {
            // A folder whose name begins with a dash has to be written with a path in front, as in
            // ./-runs.
            return wrongCall();
        } else {
            folders.push_back(argument);
        }
    }
    if (folders.empty() || folders.size() > 2) return wrongCall();
    // Tested after the loop, so --site may stand before --html.
    if (site && !html) return wrongCall("--site is for --html");
    check::ScoreLevels where;
    const fs::path program = sys::programPath();
    // Either the named folder is set, or the default level folder and the packs folder are; the
    // fields of the other case keep their initial values.
    if (folders.size() == 2) {
        if (!isFolder(folders[1]))
            return wrongCall("no such folder: " + check::shownName(folders[1]));
        where.folder = folders[1];
    } else {
        where.otherwise = defaultLevelFolder(program).path;
        where.packs = packsFolder(program);
    }
    // An empty result means the folder could not be opened, which ends with 2 like a wrong call.
    // Files skipped inside a folder that did open leave the exit code at 0.
    const std::optional<check::Scoreboard> board = check::scoreFolder(folders[0], where);
    if (!board) {
        std::cerr << "labyrinth-check: the folder " << check::shownName(folders[0])
                  << " does not open\n";
        return 2;
    }
    if (html)
        check::writeScorePage(*board, site.value_or("index.html"), std::cout);
    else
        check::writeScoreText(*board, std::cout);
    // Output may still sit in the buffer, and a full disk would show only when it is written out.
    // Flushing first lets the test below see that failure while the exit code can still report it.
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "labyrinth-check: the scores could not be written\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // An absent argument and an empty one both give "" here, so the code below asks argc, not this
    // string, whether a folder was named.
    const std::string first = argc > 1 ? argv[1] : "";
    // With further arguments --help and --version match nothing here and end at the general
    // refusal below, with exit code 2.
    if ((first == "--help" || first == "-h") && argc == 2) {
        std::cout << help();
        return 0;
    }
    if (first == "--version" && argc == 2) {
        std::cout << "labyrinth-check " << kVersion << '\n';
        return 0;
    }
    if (first == "--replay") {
        // argc counts the program and the option too: 3 is FILE alone, 4 is FILE and DIR.
        if (argc != 3 && argc != 4) return wrongCall();
        const std::string dir = argc == 4 ? argv[3] : ".";
        if (!isFolder(dir)) return wrongCall("no such folder: " + check::shownName(dir));
        return check::checkReplay(argv[2], dir, std::cout, std::cerr);
    }
    // A match means argc is at least 2, so the range from argv + 2 is valid. It may be empty,
    // which printScores refuses for want of a folder.
    if (first == "--scores")
        return printScores(std::vector<std::string>(argv + 2, argv + argc));
    if (first == "--svg") {
        // True only for exactly four arguments ending in --path. For "--svg a.txt --other" argc is
        // 4 and path is false, so the next line refuses the call.
        const bool path = argc == 4 && std::strcmp(argv[3], "--path") == 0;
        if (argc != 3 && !path) return wrongCall();
        if (isFolder(argv[2]))
            return wrongCall(check::shownName(argv[2]) + " is a folder; --svg takes a level file");
        return check::svgPicture(fs::path(argv[2]), std::cout, std::cerr, path);
    }
    if (first == "--show") {
        if (argc != 3) return wrongCall();
        const std::string file = argv[2];
        const std::string name = check::shownName(file);
        if (isFolder(file))
            return wrongCall(name + " is a folder; to check its level list: labyrinth-check " +
                             name);
        // One query decides both settings: without a terminal there is no colour and the prose
        // wraps at 80.
        const int columns = sys::outputTerminalColumns();
        return check::showLevel(
            fs::path(file), std::cout,
            check::ShowOptions{colourWanted(columns), columns > 0 ? columns : 80});
    }
    if (first == "--plan") {
        if (argc != 3) return wrongCall();
        const std::string file = argv[2];
        if (isFolder(file)) return wrongCall(check::shownName(file) + " is a folder, not a level");
        return printPlan(file);
    }
    // What is left must be at most one folder name. This catches unknown options, a lone "-" and a
    // second argument.
    if (argc > 2 || (!first.empty() && first[0] == '-')) return wrongCall();
    // With no folder named, the folder the game would play: the current one, or the installed
    // levels when the current folder holds no level list.
    std::string dir = argc > 1 ? first : ".";
    // Only the installed levels replace "."; for any other source the current folder stays.
    if (argc == 1) {
        const LevelFolder folder = defaultLevelFolder(sys::programPath());
        if (folder.source == LevelFolder::Source::Installation) dir = folder.path.string();
    }
    // As the game refuses it: there is no folder the game could have been started in.
    if (argc > 1 && !exists(dir)) return wrongCall("no such folder: " + check::shownName(dir));
    // A file was named where a folder is wanted. The hints below give the command that fits it.
    if (!isFolder(dir) && exists(dir)) {
        const fs::path path(dir);
        const std::string name = check::shownName(dir);
        // For the list inside a folder "levels" the hint names "levels"; for the bare file name
        // parent_path is empty, and "." is put in so that the suggested command is complete.
        if (path.filename() == kLevelListFile) {
            const std::string parent =
                path.parent_path().empty() ? "." : path.parent_path().string();
            return wrongCall(name + " is the level list; to check it: labyrinth-check " +
                             check::shownName(parent));
        }
        return wrongCall(name + " is no folder; to show one level: labyrinth-check --show " + name);
    }
    // The result is the exit code: 1 when the check found an error, otherwise 0.
    return check::checkFolder(dir, std::cout);
}
