// What the analysis finds of a level, decided once: the checker's report, the editor's verdict
// line and the level list's verdict column each word the same judgement in their own way.
#pragma once

#include "playability.h"

namespace check {

// Whether the level can be finished, or the first thing that stops it.
enum class Outcome { NoCells, NoExit, NoWay, NotAlive, Finishable };
// Where the start square lies, when a player would find it odd.
enum class StartFault { None, OutsideGrid, OnWall };

struct Judgement {
    Outcome outcome = Outcome::NoCells;
    StartFault start = StartFault::None;
    int playerMarks = 0;  // tiles of code 5: each draws another player glyph
    Playability play;     // the analysis itself; empty when the level has no cells

    bool finishable() const { return outcome == Outcome::Finishable; }
};

// Analyses the level (see analyse) and decides.
Judgement judge(const Grid& grid);
// The same from an analysis already made.
Judgement judge(const Grid& grid, const Playability& play);

}  // namespace check
