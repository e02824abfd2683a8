// A level as a plain-text plan, one character a square, so that a level can be drawn in any
// text editor: labyrinth-check --plan prints one, labyrinth-edit --import reads one back.
//
//     "The caption (an optional first line, from its opening quote to a closing one)
//     #####
//     #S^E#
//     #####
//
// The characters are the plan's own: # wall, . floor, ^ flame, = secret wall, E exit, + medkit,
// S the start square (a floor square).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "playability.h"

namespace check {

// The tile a plan character stands for; false for a character that is none.
bool planTile(char c, std::int32_t& type);

// The plan of a level. What a plan cannot hold (a tile without a plan character, a start on
// another tile than floor or outside the grid, caption bytes a terminal could take for controls)
// is said in notes, one line each; the plan then shows the nearest it can.
std::string planOf(const Grid& grid, std::string_view caption, std::vector<std::string>& notes);

struct PlanRead {
    bool ok = false;
    Grid grid;
    std::string caption;
    // When not ok: where (line and column from 1; column 0 for the whole plan) and why.
    int line = 0, column = 0;
    std::string error;
};

// Reads a plan as planOf writes it, LF or CR LF line ends. Refuses a character that is no plan
// character, rows of unequal length, no start square or two, a caption the game would cut, and
// sizes the level files cannot hold (each side at most maxSide, at most maxCells squares).
PlanRead readPlan(std::string_view text, std::int32_t maxSide, std::int64_t maxCells);

}  // namespace check
