// The grid as the searches walk it: one byte a cell and a border of walls around it, so that a
// step never needs a bounds test, and the squares a player starts from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "playability.h"

namespace check::detail {

// How the searches treat medkits.
enum class Medkits {
    Once,      // each heals once: the game's rule, searched over every set of used medkits
    Ignored,   // walked over as floor: a way any player can take, so its figure can be reached
    Reusable,  // heal on every visit: more than the game gives, so its figure is a bound
};

enum Kind : std::uint8_t { kBlocked, kOpen, kFlame, kMedkit, kExit };

// Where a player stands first on the grid: the start square, or a square on the grid's edge
// walked in to from a start beyond it.
struct Entry {
    std::int32_t cell;
    std::int32_t steps;  // moves to get there
    bool walkedIn;       // its tile acts on arrival, as the start square's does not
};

class Terrain {
public:
    explicit Terrain(const Grid& grid);

    // Numbers the medkits for the exact search, each its bit of the set of used medkits.
    void numberMedkits();

    std::int32_t stride = 0;  // a row of the bordered grid
    std::int32_t cells = 0;   // cells of the bordered grid
    std::vector<std::uint8_t> kind;
    std::array<std::int32_t, 4> step{};  // right, left, down, up
    std::vector<std::int32_t> exits;
    std::vector<std::int32_t> medkits;
    std::vector<std::int8_t> bit;  // of each cell's medkit after numberMedkits, else -1
    std::vector<Entry> entries;

    Square square(std::int32_t cell) const { return {cell % stride - 1, cell / stride - 1}; }
};

// Whether an exit can be reached at all, walls aside.
bool exitReachable(const Terrain& terrain);
// The least hit points to arrive with; kUnreachableHp when none will do.
std::int32_t leastHp(const Terrain& terrain, Medkits medkits);
// The way that leaves the most hit points on an exit, and the fewest steps among those; with
// medkits that heal on every visit only the hit points, without the way.
Route bestWay(const Terrain& terrain, Medkits medkits, std::int32_t hpOnArrival);

}  // namespace check::detail
