// The two screens of each kind of turn on the room level, as the game's own drawing makes them:
// presenting one after the other sends exactly one turn's difference to the terminal.
#pragma once

#include "console/screen.h"

namespace bench {

struct Frames {
    console::Screen before;
    console::Screen after;
};

// A move to the next square that leaves the view where it is.
Frames moveFrames();
// A move that scrolls the view one column, as walking right along a corridor does.
Frames scrollFrames();
// A timed turn while standing still: the flames move on a frame, the player's glyph flips.
Frames timedFrames();

}  // namespace bench
