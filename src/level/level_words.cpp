/*
 * Builds sentences about a level screen, a turn and the player's surroundings, reading the level
 * and the player without changing them. Tile codes become phrases through two separate tables, one
 * for how a square looks from beside it and one for what stepping onto it reveals. TurnWatch keeps
 * the position and hit points from its construction and reports only differences from them, while
 * describeSurroundings works afresh from the current state on each call.
 */
#include "level/level_words.h"

#include <cstdlib>
#include <limits>

#include "level/level.h"
#include "level/tile.h"
#include "player/player.h"

namespace {

// How a square looks: a secret wall is drawn as a wall, codes without a drawing as floor.
const char* lookOf(std::int32_t type) {
    switch (type) {
        case Wall:
        case SecretWall:
            return "wall";
        case Flame:
            return "flame";
        case Exit:
            return "exit";
        case PlayerMark:
            return "a player's glyph";
        case Medkit:
            return "medkit";
        default:
            return "floor";
    }
}

// What a step onto a square brings to light; nullptr for squares that change nothing.
const char* stepOf(std::int32_t type) {
    switch (type) {
        case Flame:
            return "Stepped onto a flame.";
        case SecretWall:
            return "Stepped into a secret wall: hidden.";
        case Exit:
            return "Reached the exit.";
        case Medkit:
            return "Stepped onto a medkit.";
        default:
            return nullptr;
    }
}

// Squares outside the grid or past the map line count as floor, as they do when the level applies
// a tile's effect.
std::int32_t typeAt(const Level& level, std::int32_t col, std::int32_t row) {
    const Tile* tile = level.tileAt(col, row);
    return tile != nullptr ? tile->type() : Floor;
}

std::string hpWords(std::int32_t hp) {
    return "HP: " + std::to_string(hp) + ".";
}

// "2 right and 1 up", "3 left", "1 down".
std::string offsetWords(std::int64_t dx, std::int64_t dy) {
    // Rows grow downwards, so a positive dy means down. Two zero offsets would give an empty
    // string, so the caller handles distance 0 itself.
    std::string out;
    if (dx != 0) out = std::to_string(std::llabs(dx)) + (dx > 0 ? " right" : " left");
    if (dy != 0) {
        if (!out.empty()) out += " and ";
        out += std::to_string(std::llabs(dy)) + (dy > 0 ? " down" : " up");
    }
    return out;
}

}  // namespace

std::string levelScreenWords(std::int32_t number, const char* caption, const char* password) {
    std::string out;
    if (password != nullptr) out = std::string("Way to go! Password: ") + password + ". ";
    return out + "Level " + std::to_string(number) + ": " + caption + ".";
}

TurnWatch::TurnWatch(const Player& player) : x_(player.x), y_(player.y), hp_(player.hp) {}

void TurnWatch::moved(const Level& level, const Player& player) {
    // The code is saved now because applyTileEffect can turn the square into floor during the
    // turn. A blocked move leaves the initial -1, and words then mentions no step.
    if (player.x != x_ || player.y != y_) steppedOnto_ = typeAt(level, player.x, player.y);
}

std::string TurnWatch::words(const Player& player) const {
    std::string out;
    if (const char* step = stepOf(steppedOnto_)) out = step;
    if (player.hp != hp_) out += (out.empty() ? "" : " ") + hpWords(player.hp);
    return out;
}

std::string describeSurroundings(const Level& level, const Player& player) {
    const std::int32_t x = player.x, y = player.y;
    // The move rule's edges: a step is allowed only inside the grid.
    const struct {
        const char* name;
        bool open;
        std::int32_t col, row;
    } sides[] = {
        {"Up", y > 0, x, y - 1},
        {"Down", y < level.height - 1, x, y + 1},
        {"Left", x > 0, x - 1, y},
        {"Right", x < level.width - 1, x + 1, y},
    };
    std::string out;
    for (const auto& side : sides) {
        out += std::string(side.name) + ": ";
        // The edge is decided before the lookup, since typeAt would report a square outside the
        // grid as floor.
        out += side.open ? lookOf(typeAt(level, side.col, side.row)) : "the edge";
        out += ". ";
    }
    // Exits lie only among the cells the map line gave.
    std::int64_t best = std::numeric_limits<std::int64_t>::max(), bestDx = 0, bestDy = 0;
    // The width test keeps the remainder and division below from dividing by zero.
    for (std::int64_t i = 0; i < level.tileCount && level.width > 0; ++i) {
        if (level.tiles[i].type() != Exit) continue;
        // Turns the index back into column and row: with width 5, element 13 is (3, 2), which for
        // a player at (1, 3) is 2 right and 1 up.
        const std::int64_t dx = i % level.width - x, dy = i / level.width - y;
        const std::int64_t distance = std::llabs(dx) + std::llabs(dy);
        // Distance counts steps along rows and columns, ignoring walls. On a tie the first exit in
        // row order stays.
        if (distance < best) {
            best = distance;
            bestDx = dx;
            bestDy = dy;
        }
    }
    if (best == std::numeric_limits<std::int64_t>::max())
        out += "This level shows no exit. ";
    else if (best == 0)
        out += "You are on the exit. ";
    else
        out += "The exit is " + offsetWords(bestDx, bestDy) + ". ";
    return out + hpWords(player.hp);
}
