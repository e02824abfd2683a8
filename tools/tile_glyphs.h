// How the tools draw a level one character a square: labyrinth-check --show's map and the
// level editor's plan take their characters and colours from here, so a level reads the same in
// both. Each tile's own character is its row of the tile table.
#pragma once

#include <cstdint>

#include "level/tile_table.h"

namespace tools {

// A plan character and the console attribute (background × 16 + foreground) it is shown in.
using PlanGlyph = MapGlyph;

constexpr PlanGlyph planGlyph(std::int32_t type) {
    return tileInfo(type).map;
}

inline constexpr PlanGlyph kStartGlyph{'S', 224};
inline constexpr PlanGlyph kPathGlyph{'o', 14};
inline constexpr PlanGlyph kPathFlameGlyph{'x', 78};
inline constexpr PlanGlyph kPathSecretGlyph{'~', 126};

// Each character of a map or a plan reads as one thing: no two tiles, nor a tile and a mark or
// the stand-in for a code that is no tile, share one.
constexpr bool charactersApart() {
    const char marks[] = {kStartGlyph.c, kPathGlyph.c, kPathFlameGlyph.c, kPathSecretGlyph.c,
                          kNoTile.map.c};
    for (std::int32_t i = 0; i < kTileCount; ++i) {
        for (std::int32_t j = i + 1; j < kTileCount; ++j)
            if (kTiles[i].map.c == kTiles[j].map.c) return false;
        for (const char mark : marks)
            if (kTiles[i].map.c == mark) return false;
    }
    return true;
}
static_assert(charactersApart(), "a tile's map character is another tile's or a mark's");

// Whether the best path shows on a square of this type: where something happens once (the exit
// ends the level, a medkit is used up) the square keeps its own character.
constexpr bool pathShowsOn(std::int32_t type) {
    return !tileInfo(type).finishes && !tileInfo(type).usedUp;
}

// The best path's mark on a square of this type: what a step there does to the player.
constexpr PlanGlyph pathGlyph(std::int32_t type) {
    switch (tileInfo(type).effect) {
        case TileEffect::Burn:
            return kPathFlameGlyph;
        case TileEffect::Hide:
            return kPathSecretGlyph;
        default:
            return kPathGlyph;
    }
}

}  // namespace tools
