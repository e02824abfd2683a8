// How the tools draw a level one character a square: labyrinth-check --show's map and the
// level editor's plan take their characters and colours from here, so a level reads the same in
// both.
#pragma once

#include <cstdint>

#include "level/tile.h"

namespace tools {

// A plan character and the console attribute (background × 16 + foreground) it is shown in.
struct PlanGlyph {
    char c;
    std::uint16_t attribute;
};

constexpr PlanGlyph planGlyph(std::int32_t type) {
    switch (type) {
        case Floor:
            return {'.', 8};
        case Wall:
            return {'#', 119};
        case Flame:
            return {'^', 12};
        case SecretWall:
            return {'=', 120};
        case Exit:
            return {'E', 9};
        case PlayerMark:
            return {'P', 14};
        case Medkit:
            return {'+', 244};
        default:  // not a tile code: the game draws nothing there
            return {'?', 8};
    }
}

inline constexpr PlanGlyph kStartGlyph{'S', 224};
inline constexpr PlanGlyph kPathGlyph{'o', 14};
inline constexpr PlanGlyph kPathFlameGlyph{'x', 78};
inline constexpr PlanGlyph kPathSecretGlyph{'~', 126};

// Whether the best path shows on a square of this type: the exit and a medkit keep their own.
constexpr bool pathShowsOn(std::int32_t type) {
    return type != Exit && type != Medkit;
}

// The best path's mark on a square of this type.
constexpr PlanGlyph pathGlyph(std::int32_t type) {
    return type == Flame ? kPathFlameGlyph : type == SecretWall ? kPathSecretGlyph : kPathGlyph;
}

}  // namespace tools
