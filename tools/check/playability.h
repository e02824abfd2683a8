// Whether a level can be finished and with how many hit points, counting what the game counts
// (the player's own rules in player/player.h): each turn on a flame burns, a medkit heals once
// (never above the most hit points), and the player dies at 0. Resting (a point now and then on
// floor) is not counted, so the figures hold for a player who never waits.
#pragma once

#include <cstdint>
#include <vector>

#include "player/player.h"

class Level;

namespace check {

// The most hit points a player has, as the player's own rules give it.
inline constexpr std::int32_t kMaxHp = Player::kMaxHp;
// Above the most a player can bring: the exit cannot be reached alive.
inline constexpr std::int32_t kUnreachableHp = kMaxHp + 1;
// The exact search keeps one state per cell and set of used medkits; beyond this many states it
// gives bounds instead.
inline constexpr std::int64_t kExactStateLimit = std::int64_t{1} << 22;

// The level as the player meets it: tile codes row by row and the start square, which may lie
// outside the grid.
struct Grid {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::int32_t> types;
    std::int32_t startX = 0;
    std::int32_t startY = 0;

    bool inside(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
    std::int32_t type(std::int32_t x, std::int32_t y) const {
        return types[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
    }
    int count(std::int32_t code) const;
};

struct Square {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Square&) const = default;
};

// A way from the start to an exit for a player who arrives with a given number of hit points.
struct Route {
    bool found = false;
    bool exact = true;          // false: medkits were left out, so hpAtExit is a lower bound
    std::int32_t hpAtExit = 0;  // hit points on the exit square
    std::int32_t hpAtExitUpper = 0;
    std::int32_t steps = 0;  // turns that move, a turn waiting on the start's medkit included
    std::vector<Square>
        squares;      // squares of the grid entered, in order; the start first if inside
    int flames = 0;   // turns on flames
    int medkits = 0;  // medkits used
};

struct Playability {
    bool hasExit = false;
    bool reachable = false;  // some exit can be reached through cells that are not walls
    bool exact = true;       // false: leastHp and leastHpUpper bound the figure
    std::int32_t leastHp = kUnreachableHp;       // least hit points to arrive with
    std::int32_t leastHpUpper = kUnreachableHp;  // equal to leastHp when exact
    int medkits = 0;
};

// The grid of a level the game has loaded, the player's square as the start; no cells when the
// level has none.
Grid gridOf(const Level& level, const Player& player);

// Whether every set of used medkits can be searched: (width + 2) × (height + 2) × 2^medkits
// within kExactStateLimit.
bool exactSearchFits(const Grid& grid);
// Linear in the cells when the search is not exact; cells × 2^medkits when it is.
Playability analyse(const Grid& grid);
// The path that leaves the most hit points on the exit; fewest steps among those. When the
// search is not exact it is the best path without medkits, with the most a player could have at
// the exit as hpAtExitUpper.
Route bestRoute(const Grid& grid, std::int32_t hpOnArrival);

}  // namespace check
