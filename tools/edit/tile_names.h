// What the editor calls each tile, in its messages, its status and its palette.
#pragma once

#include <cstdint>
#include <string>

#include "level/tile_table.h"
#include "tile_glyphs.h"

namespace edit {

// "floor", "wall", ... "not a tile code" for codes outside the table.
inline const char* tileName(std::int32_t type) {
    return tileInfo(type).name;
}

// The palette row is narrow: a tile goes by the first word of its name there ("secret").
inline std::string paletteName(std::int32_t type) {
    const std::string name = tileName(type);
    return name.substr(0, name.find(' '));
}

// The palette's digits: "0 1 2 3 4 6".
inline std::string paletteDigits() {
    std::string out;
    for (const std::int32_t t : kPalette) (out += out.empty() ? "" : " ") += std::to_string(t);
    return out;
}

// "floor, wall, flame, secret wall, exit, medkit": the palette's tiles.
inline std::string paletteNames() {
    std::string out;
    for (const std::int32_t t : kPalette) (out += out.empty() ? "" : ", ") += tileName(t);
    return out;
}

// "0 floor 1 wall ... 6 medkit": the palette's digits with their short names.
inline std::string paletteLegend() {
    std::string out;
    for (const std::int32_t t : kPalette)
        (((out += out.empty() ? "" : " ") += std::to_string(t)) += ' ') += paletteName(t);
    return out;
}

// ". floor  # wall  ...": the palette's tiles as the plan shows them.
inline std::string planLegend() {
    std::string out;
    for (const std::int32_t t : kPalette)
        (((out += out.empty() ? "" : "  ") += tools::planGlyph(t).c) += ' ') += tileName(t);
    return out;
}

// "P player mark  ? not a tile": what else the plan can show.
inline std::string otherPlanLegend() {
    std::string out;
    for (const TileInfo& tile : kTiles)
        if (tile.paletteSlot < 0) (((out += tile.map.c) += ' ') += tile.name) += "  ";
    return out + kNoTile.map.c + " not a tile";
}

}  // namespace edit
