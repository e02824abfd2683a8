// What the editor calls each tile, in its messages, its status and its palette.
#pragma once

#include <cstdint>

#include "level/tile.h"

namespace edit {

// "floor", "wall", ... "not a tile code" for codes outside the table.
inline const char* tileName(std::int32_t type) {
    switch (type) {
        case Floor:
            return "floor";
        case Wall:
            return "wall";
        case Flame:
            return "flame";
        case SecretWall:
            return "secret wall";
        case Exit:
            return "exit";
        case PlayerMark:
            return "player mark";
        case Medkit:
            return "medkit";
        default:
            return "not a tile code";
    }
}

}  // namespace edit
