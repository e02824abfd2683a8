// The two sprites a level draws its flame and wall-like tiles with.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/screen.h"
#include "player/entity.h"

class FlameSprite : public Entity {
public:
    FlameSprite() : Entity(3, 3) {}
    // Draws the flame frame for frame % 3 at pos; a negative remainder draws nothing.
    void draw(console::Screen& screen, console::COORD& pos, std::int32_t frame);

    std::int32_t frame = 0;
    std::int32_t fg = 12;  // bright red
    std::int32_t bg = 0;
};

class WallSprite : public Entity {
public:
    WallSprite() : Entity(3, 3) {}
    // Draws the grey block of walls and secret walls at pos.
    void draw(console::Screen& screen, console::COORD& pos);

    std::int32_t fg = 7;
    std::int32_t bg = 7;
};

// Writes three glyph rows on the screen by the tile-drawing rule: the first at the screen's cursor
// (already at pos), each further one after moving pos and the cursor one row down.
void drawGlyphRows(console::Screen& screen, console::COORD& pos, const char* top,
                   const char* middle, const char* bottom);
