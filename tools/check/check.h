// labyrinth-check: reads a level list and every level it names with the game's own reader and
// reports what the game will make of them, and shows a level as a mini-map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

#include "playability.h"
#include "report.h"
#include "source_text.h"

namespace check {

// Levels larger than this are not analysed (the game plays them: it holds only the cells the map
// line gives): their fields are read and checked, their cells only counted.
inline constexpr std::int64_t kMaxCheckedCells = 4'000'000;
// Beyond this many reports of one kind in a map line, the rest are counted in a note.
inline constexpr int kMaxReportsPerKind = 8;

// What checking one level file found.
struct LevelResult {
    bool loaded = false;     // the file was read
    bool tooLarge = false;   // more than kMaxCheckedCells: read and checked, not analysed
    std::int32_t width = 0;  // as the game reads them, also for a grid too large to check
    std::int32_t height = 0;
    Grid grid;  // no cells when the level has none or is too large to check
    Playability play;
    std::string caption;  // as the game shows it: up to its first zero byte
    Location start;       // where the start square is written
};

// Reads a level file from in as the game reads it; name is what the reports call it.
LevelResult checkLevel(std::istream& in, const std::string& name, Report& report);

// Why a file the game would open does not open, to follow its name: "is missing", "is a folder",
// "is a FIFO", ...; the game treats every one of them alike.
std::string whyNotOpen(const std::filesystem::path& path);
// "the game shows "File didn't open"", the game's own message quoted: what follows a file that
// does not open.
std::string gameShowsFileDidNotOpen();

// Checks DIR/initialator.txt and its levels; prints the report and returns the exit code.
int checkFolder(const std::filesystem::path& dir, std::ostream& out);

struct ShowOptions {
    bool colour = false;
    int columns = 80;  // the prose is wrapped to this width
};

// Prints the level as a mini-map with its best path and legend, then its report.
int showLevel(const std::filesystem::path& file, std::ostream& out, ShowOptions options);
int showLevel(std::istream& in, const std::string& name, std::ostream& out, ShowOptions options);
inline int showLevel(const std::filesystem::path& file, std::ostream& out, bool colour) {
    return showLevel(file, out, ShowOptions{colour, 80});
}

// The rules behind the figures, for the legend and --help.
std::string hitPointRules();

// How a level, hit points in, hit points out, is described in the reports.
std::string describeRoute(const Route& route);

}  // namespace check
