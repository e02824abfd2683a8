/*
 * Works out whether a level's exit can be reached, the least hit points that takes, and the best
 * path. The game's level is first flattened into a Grid, which the searches see as a Terrain. If
 * cells and medkit sets are few enough, one search gives the exact figure. Otherwise two simpler
 * searches, one with reusable medkits and one with none, enclose it from both sides.
 */
#include "playability.h"

#include <algorithm>

#include "level/level.h"
#include "level/tile.h"
#include "terrain.h"

namespace check {

using detail::Medkits;
using detail::Terrain;

int Grid::count(std::int32_t code) const {
    return static_cast<int>(std::count(types.begin(), types.end(), code));
}

Grid gridOf(const Level& level, const Player& player) {
    Grid grid;
    grid.startX = player.x;
    grid.startY = player.y;
    // The start is still set, but width and height stay 0, which the functions below treat as
    // nothing to search.
    if (!level.hasCells()) return grid;
    grid.width = level.width;
    grid.height = level.height;
    grid.types.reserve(static_cast<std::size_t>(level.width) *
                       static_cast<std::size_t>(level.height));
    for (std::int32_t row = 0; row < level.height; ++row)
        for (std::int32_t col = 0; col < level.width; ++col)
            grid.types.push_back(level.tileAt(col, row)->type());
    return grid;
}

namespace {

bool searchable(const Grid& grid) {
    // The bordered grid is indexed with 32 bits.
    return grid.width > 0 && grid.height > 0 &&
           (std::int64_t{grid.width} + 2) * (std::int64_t{grid.height} + 2) < INT32_MAX &&
           grid.types.size() >= static_cast<std::size_t>(grid.width) * grid.height;
}

}  // namespace

bool exactSearchFits(const Grid& grid) {
    const int kits = grid.count(Medkit);
    // The searches keep a border of walls round the grid.
    const std::int64_t cells = (std::int64_t{grid.width} + 2) * (std::int64_t{grid.height} + 2);
    // Testing the kits first keeps the shift below 40. A 20 x 20 level has 22 x 22 = 484 bordered
    // cells: 13 medkits give 3,964,928 states and fit, 14 give twice that and do not.
    return grid.width > 0 && grid.height > 0 && kits < 40 && (cells << kits) <= kExactStateLimit;
}

Playability analyse(const Grid& grid) {
    Playability p;
    p.medkits = grid.count(Medkit);
    p.hasExit = grid.width > 0 && grid.height > 0 && grid.count(Exit) > 0;
    // The defaults returned here already mean unreachable, with an exact figure.
    if (!p.hasExit || !searchable(grid)) return p;
    Terrain terrain(grid);
    if (exactSearchFits(grid)) {
        terrain.numberMedkits();
        p.leastHp = p.leastHpUpper = detail::leastHp(terrain, Medkits::Once);
    } else {
        // Reusable medkits can only help, so this is the lower bound; the search without medkits
        // below gives the upper one.
        p.leastHp = detail::leastHp(terrain, Medkits::Reusable);
        p.exact = false;
    }
    // A way alive is a way; only without one is it worth asking whether walls close every way.
    p.reachable = p.leastHp <= Player::kMaxHp || detail::exitReachable(terrain);
    if (!p.reachable) {
        p.exact = true;
        p.leastHp = p.leastHpUpper = kUnreachableHp;
        return p;
    }
    if (!p.exact) {
        p.leastHpUpper = detail::leastHp(terrain, Medkits::Ignored);
        p.exact = p.leastHp == p.leastHpUpper;
    }
    return p;
}

Route bestRoute(const Grid& grid, std::int32_t hpOnArrival) {
    if (!searchable(grid) || hpOnArrival < 1) return {};
    hpOnArrival = std::min(hpOnArrival, Player::kMaxHp);
    Terrain terrain(grid);
    if (exactSearchFits(grid)) {
        terrain.numberMedkits();
        return detail::bestWay(terrain, Medkits::Once, hpOnArrival);
    }
    // A path that needs no medkit can really be walked, so it is the one returned; the reusable
    // search only supplies the upper figure.
    Route r = detail::bestWay(terrain, Medkits::Ignored, hpOnArrival);
    const Route upper = detail::bestWay(terrain, Medkits::Reusable, hpOnArrival);
    r.hpAtExitUpper = upper.found ? upper.hpAtExit : 0;
    r.exact = r.hpAtExit == r.hpAtExitUpper;
    return r;
}

}  // namespace check
