// labyrinth-check: reads a level list and every level it names with the game's own reader and
// reports what the game will make of them, and shows a level as a mini-map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "playability.h"
#include "report.h"
#include "source_text.h"

namespace check {

// Levels larger than this are not loaded: the analysis holds every cell of the grid.
inline constexpr std::int64_t kMaxCheckedCells = 4'000'000;
// Beyond this many reports of one kind in a map line, the rest are counted in a note.
inline constexpr int kMaxReportsPerKind = 8;

// What checking one level file found.
struct LevelResult {
    bool loaded = false;  // the game's loader ran on it
    Grid grid;
    Playability play;
    std::string caption;
    Location start;  // where the start square is written
};

LevelResult checkLevel(const SourceText& text, Report& report);

// Checks DIR/initialator.txt and its levels; prints the report and returns the exit code.
int checkFolder(const std::filesystem::path& dir, std::ostream& out);

// Prints the level as a mini-map with its best path and legend, then its report.
int showLevel(const std::filesystem::path& file, std::ostream& out, bool colour);

// How a level, hit points in, hit points out, is described in the reports.
std::string describeRoute(const Route& route);

}  // namespace check
