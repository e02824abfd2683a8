#include "terrain.h"

#include <algorithm>
#include <cstdlib>

#include "level/tile_table.h"

namespace check::detail {

namespace {

// What a turn on the tile does to the hit points, which is all the searches look at.
Kind kindOf(std::int32_t type) {
    const TileInfo& tile = tileInfo(type);
    if (tile.solid) return kBlocked;
    if (tile.finishes) return kExit;
    switch (tile.effect) {
        case TileEffect::Burn:
            return kFlame;
        case TileEffect::Heal:
            return kMedkit;
        case TileEffect::Rest:
        case TileEffect::Hide:
            break;
    }
    return kOpen;
}

// The searches heal on a medkit once and then walk it as floor.
constexpr bool everyHealIsUsedUp() {
    for (const TileInfo& tile : kTiles)
        if (tile.effect == TileEffect::Heal && !tile.usedUp) return false;
    return true;
}
static_assert(everyHealIsUsedUp(), "a tile that heals on every visit needs a search of its own");

}  // namespace

Terrain::Terrain(const Grid& g) {
    // Leaves cells at 0 and all lists empty; exitReachable() tests for that.
    if (g.width <= 0 || g.height <= 0) return;
    // Square (x, y) is cell (y + 1) * stride + x + 1. On a grid 5 wide, stride is 7 and (2, 1) is
    // cell 17; square() turns it back.
    stride = g.width + 2;
    cells = stride * (g.height + 2);
    step = {1, -1, stride, -stride};
    kind.assign(static_cast<std::size_t>(cells), kBlocked);
    const std::int32_t* type = g.types.data();
    for (std::int32_t y = 0; y < g.height; ++y) {
        std::uint8_t* row = kind.data() + static_cast<std::ptrdiff_t>(y + 1) * stride + 1;
        for (std::int32_t x = 0; x < g.width; ++x) {
            const Kind k = kindOf(*type++);
            row[x] = k;
            const std::int32_t cell = (y + 1) * stride + x + 1;
            if (k == kExit) exits.push_back(cell);
            if (k == kMedkit) medkits.push_back(cell);
        }
    }
    // A start on the grid is the one entry, even when its square is a wall.
    if (g.inside(g.startX, g.startY)) {
        entries.push_back({(g.startY + 1) * stride + g.startX + 1, 0, false});
        return;
    }
    // Beyond the grid every square is open floor, and the moves there only lead back towards the
    // grid, on either axis; once inside, the player cannot leave it again.
    const auto distance = [&](std::int32_t x, std::int32_t y) {
        // Worked out in 64 bits because a start may lie far outside the grid, then capped to fit
        // Entry::steps.
        const std::int64_t d =
            std::abs(std::int64_t{g.startX} - x) + std::abs(std::int64_t{g.startY} - y);
        return static_cast<std::int32_t>(std::min<std::int64_t>(d, INT32_MAX));
    };
    const auto add = [&](std::int32_t x, std::int32_t y) {
        const std::int32_t cell = (y + 1) * stride + x + 1;
        // A corner square can come twice; seeding it twice does no harm.
        if (kind[cell] != kBlocked) entries.push_back({cell, distance(x, y), true});
    };
    // A start beyond a side can reach any open square of the edge facing it. From (7, 2) on a grid
    // 5 wide, the entry at (4, 0) costs 3 + 2 = 5 moves.
    for (std::int32_t y = 0; y < g.height; ++y) {
        if (g.startX >= g.width) add(g.width - 1, y);
        if (g.startX < 0) add(0, y);
    }
    for (std::int32_t x = 0; x < g.width; ++x) {
        if (g.startY >= g.height) add(x, g.height - 1);
        if (g.startY < 0) add(x, 0);
    }
}

void Terrain::numberMedkits() {
    bit.assign(static_cast<std::size_t>(cells), -1);
    // Only the first 64 medkits get a number, 0 to 63; later ones keep -1, like cells without a
    // medkit.
    for (std::size_t i = 0; i < medkits.size() && i < 64; ++i)
        bit[medkits[i]] = static_cast<std::int8_t>(i);
}

// Hit points play no part: flames are walked like floor, so true does not mean that a player
// survives the way.
bool exitReachable(const Terrain& t) {
    if (t.cells == 0 || t.exits.empty()) return false;
    std::vector<std::uint8_t> seen(static_cast<std::size_t>(t.cells), 0);
    std::vector<std::int32_t> queue;
    for (const Entry& e : t.entries) {
        if (seen[e.cell]) continue;
        seen[e.cell] = 1;
        queue.push_back(e.cell);
    }
    // Walks by index because the queue grows inside the loop. Cells are marked when queued, so
    // none enters twice.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::int32_t cell = queue[head];
        if (t.kind[cell] == kExit) return true;
        for (const std::int32_t d : t.step) {
            const std::int32_t next = cell + d;
            if (t.kind[next] == kBlocked || seen[next]) continue;
            seen[next] = 1;
            queue.push_back(next);
        }
    }
    return false;
}

}  // namespace check::detail
