// The screens players see, each as the two screens of one turn drawn by the game's own drawing,
// and whole levels played along the checker's best path: what the terminal benchmarks present.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "console/screen.h"
#include "turn_frames.h"

namespace bench {

struct Screens {
    std::string name;
    Frames frames;
};

// Open floor (a small level whose view reaches past its right edge, a step right and a step
// down), a big room, a corridor between walls, a flame field's timed turn, the player stepping
// onto a secret wall beside it, a step onto a flame (the hit-point line changes) and a move that
// scrolls the view.
std::vector<Screens> playerScreens();

// A level played from its start along the checker's best path: the screen before the first
// move, then the screen after each turn. Flames move on every fourth move, as they do for a
// player who makes four moves a second.
struct RoutePlay {
    std::string name;
    std::vector<console::Screen> screens;
};
// The levels of a level list, in its order, each played with the hit points the last one left.
std::vector<RoutePlay> playLevels(const std::filesystem::path& folder);

}  // namespace bench
