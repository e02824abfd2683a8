// Every tile in one table: what the game, the checker and the editor know of each tile code. A
// new tile is a row here (and, when it does something no tile did before, its effect on the
// player); every drawing, search, palette and legend takes it from this row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "player/player.h"

// The code stored in a tile: one decimal digit in the level file. Other codes can occur; they
// draw nothing and act as Rest.
enum TileType : std::int32_t {
    Floor = 0,
    Wall = 1,
    Flame = 2,
    SecretWall = 3,
    Exit = 4,
    PlayerMark = 5,
    Medkit = 6,
};

// The code a map character gives its cell: the character's code as a signed byte, minus that of
// the digit 0.
constexpr std::int32_t tileTypeOf(char c) {
    return static_cast<signed char>(c) - '0';
}

// One character a square with its console attribute (background × 16 + foreground): how the
// checker's map and the editor's plan show a tile.
struct MapGlyph {
    char c;
    std::uint16_t attribute;
};

// Who draws a tile's 3 × 3 cells.
enum class TileLook : std::uint8_t {
    Glyph,        // the row's own glyph
    WallSprite,   // the level's wall sprite: the grey block
    FlameSprite,  // the level's flame sprite, at the level's animation clock
    Player,       // the player's glyph in the player's colours
    Nothing,      // not a tile code: the square stays as the cleared screen left it
};

// Three rows of three characters and the attribute of each cell.
struct TileGlyph {
    const char* rows[3];
    std::uint16_t attributes[3][3];
};

struct TileInfo {
    std::int32_t code;  // the digit in the level file, minus '0'
    const char* name;   // the editor's word for it: "secret wall"
    TileLook look;
    TileGlyph glyph{};   // for TileLook::Glyph
    bool solid = false;  // the player cannot step on it
    TileEffect effect = TileEffect::Rest;
    bool usedUp = false;    // once it has acted it is floor
    bool finishes = false;  // standing on it after a turn completes the level
    MapGlyph map;
    std::int8_t planSlot = -1;     // its place in a plan's list of characters; -1: a plan has none
    std::int8_t paletteSlot = -1;  // its place in the editor's palette; -1: no digit key puts it
    const char* legend;            // what the checker's map legend says of it
};

namespace tile_table_detail {

// A glyph in one attribute.
constexpr TileGlyph plain(const char* top, const char* middle, const char* bottom,
                          std::uint16_t attribute) {
    return {{top, middle, bottom},
            {{attribute, attribute, attribute},
             {attribute, attribute, attribute},
             {attribute, attribute, attribute}}};
}

constexpr std::uint16_t kWhite = 255;  // bright white on bright white
constexpr std::uint16_t kRed = 68;     // red on red

}  // namespace tile_table_detail

// Row i holds tile code i.
inline constexpr TileInfo kTiles[] = {
    {.code = Floor,
     .name = "floor",
     .look = TileLook::Glyph,
     .glyph = tile_table_detail::plain("   ", "   ", "   ", 7),  // a black square
     .map = {'.', 8},
     .planSlot = 1,
     .paletteSlot = 0,
     .legend = "floor"},
    {.code = Wall,
     .name = "wall",
     .look = TileLook::WallSprite,
     .solid = true,
     .map = {'#', 119},
     .planSlot = 0,
     .paletteSlot = 1,
     .legend = "wall"},
    {.code = Flame,
     .name = "flame",
     .look = TileLook::FlameSprite,
     .effect = TileEffect::Burn,
     .map = {'^', 12},
     .planSlot = 2,
     .paletteSlot = 2,
     .legend = "flame: burns every turn on it"},
    {.code = SecretWall,
     .name = "secret wall",
     .look = TileLook::WallSprite,  // it looks like a wall
     .effect = TileEffect::Hide,
     .map = {'=', 120},
     .planSlot = 3,
     .paletteSlot = 3,
     .legend = "secret wall: looks like a wall, lets the player through"},
    {.code = Exit,
     .name = "exit",
     .look = TileLook::Glyph,
     .glyph = tile_table_detail::plain("/*\\", "|*|", "\\*/", 9),  // a bright blue star frame
     .finishes = true,
     .map = {'E', 9},
     .planSlot = 4,
     .paletteSlot = 4,
     .legend = "exit"},
    {.code = PlayerMark,
     .name = "player mark",
     .look = TileLook::Player,  // another player glyph
     .map = {'P', 14},
     .legend = "second player mark (code 5)"},
    {.code = Medkit,
     .name = "medkit",
     .look = TileLook::Glyph,
     // A red cross on white.
     .glyph = {{"   ", "   ", "   "},
               {{tile_table_detail::kWhite, tile_table_detail::kRed, tile_table_detail::kWhite},
                {tile_table_detail::kRed, tile_table_detail::kRed, tile_table_detail::kRed},
                {tile_table_detail::kWhite, tile_table_detail::kRed, tile_table_detail::kWhite}}},
     .effect = TileEffect::Heal,
     .usedUp = true,
     .map = {'+', 244},
     .planSlot = 5,
     .paletteSlot = 5,
     .legend = "medkit: heals once"},
};

inline constexpr std::int32_t kTileCount = static_cast<std::int32_t>(std::size(kTiles));

// What any other code is: it draws nothing and acts as floor.
inline constexpr TileInfo kNoTile{.code = -1,
                                  .name = "not a tile code",
                                  .look = TileLook::Nothing,
                                  .map = {'?', 8},
                                  .legend = "not a tile code: draws nothing, acts as floor"};

constexpr bool isTile(std::int32_t type) {
    return type >= 0 && type < kTileCount;
}

constexpr const TileInfo& tileInfo(std::int32_t type) {
    return isTile(type) ? kTiles[type] : kNoTile;
}

inline bool solidType(std::int32_t type) {
    return tileInfo(type).solid;
}

namespace tile_table_detail {

constexpr bool rowsInCodeOrder() {
    for (std::int32_t i = 0; i < kTileCount; ++i)
        if (kTiles[i].code != i) return false;
    return true;
}
static_assert(rowsInCodeOrder(), "row i of the tile table holds tile code i");

// Whether each byte of a map line makes a solid cell: the loader asks this for every cell.
struct SolidByCharacter {
    bool solid[256] = {};
    constexpr SolidByCharacter() {
        for (int c = 0; c < 256; ++c) solid[c] = tileInfo(tileTypeOf(static_cast<char>(c))).solid;
    }
};
inline constexpr SolidByCharacter kSolidByCharacter{};

}  // namespace tile_table_detail

inline bool solidCharacter(char c) {
    return tile_table_detail::kSolidByCharacter.solid[static_cast<unsigned char>(c)];
}

// The codes of the tiles that have a slot, in the slots' order.
template <std::int8_t TileInfo::*Slot>
struct TilesBySlot {
    std::int32_t codes[kTileCount] = {};
    std::int32_t size = 0;
    constexpr TilesBySlot() {
        for (std::int32_t slot = 0; slot < kTileCount; ++slot)
            for (const TileInfo& t : kTiles)
                if (t.*Slot == slot) codes[size++] = t.code;
    }
    constexpr const std::int32_t* begin() const { return codes; }
    constexpr const std::int32_t* end() const { return codes + size; }
    // Every tile with a slot is listed: no slot lies beyond the table.
    constexpr bool complete() const {
        std::int32_t slotted = 0;
        for (const TileInfo& t : kTiles) slotted += t.*Slot >= 0 ? 1 : 0;
        return slotted == size;
    }
};

// The editor's palette: the tiles its digit keys put down.
inline constexpr TilesBySlot<&TileInfo::paletteSlot> kPalette{};
// The tiles a plan holds.
inline constexpr TilesBySlot<&TileInfo::planSlot> kPlanTiles{};
static_assert(kPalette.complete() && kPlanTiles.complete(), "a slot beyond the table's rows");
