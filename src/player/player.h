// The player: its square, hit points, colours and its two-frame glyph.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/keys.h"
#include "console/screen.h"
#include "player/entity.h"

// What the tile under the player does to it, once per turn.
enum class TileEffect : std::int32_t { Burn = 0, Rest = 1, Hide = 2, Heal = 3 };

class Player : public Entity {
public:
    static constexpr std::int32_t kMaxHp = 100;
    static constexpr std::int32_t kBurnDamage = 5;
    static constexpr std::int32_t kHealAmount = 50;
    static constexpr std::uint32_t kRestInterval = 5000;  // ms per hit point regained
    static constexpr std::int32_t kColour = 14;            // yellow on black
    static constexpr std::int32_t kHiddenFg = 8;           // dark grey ...
    static constexpr std::int32_t kHiddenBg = 7;           // ... on the wall's grey

    Player();

    void setLevel(Level& level) { this->level = &level; }
    // Steps one square for 72, 75, 77 or 80 unless the grid's edge or a wall stops it.
    void move(int key);
    void applyEffect(TileEffect effect);
    // Writes the glyph on the screen at its cursor, which stands at pos, row by row; leaves pos on
    // the glyph's last row and advances the frame.
    void draw(console::Screen& screen, console::COORD& pos);

    std::uint16_t attribute() const { return static_cast<std::uint16_t>((bg << 4) | fg); }

    std::int32_t frame = 0;
    std::int32_t hp = kMaxHp;
    std::int32_t fg = kColour;
    std::int32_t bg = 0;
    std::uint32_t lastRest;
};
