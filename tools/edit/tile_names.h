// What the editor calls each tile, in its messages, its status and its palette.
#pragma once

#include <cstdint>
#include <string>

#include "level/tile_table.h"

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

}  // namespace edit
