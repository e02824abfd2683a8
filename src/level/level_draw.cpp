// One turn of a level on screen: the tile under the player acts, the view is drawn tile by tile,
// the hit-point line is written and the status decided. What each tile does and looks like comes
// from the tile table.
#include <limits>

#include "level/level.h"
#include "level/tile_table.h"
#include "player/player.h"

namespace {

constexpr std::uint16_t kUnknownAttribute = 0;

// The glyph row by row, each run of cells in one attribute as one write after setting it.
void drawGlyph(console::Screen& screen, console::COORD& pos, const TileGlyph& glyph) {
    for (int row = 0; row < 3; ++row) {
        if (row > 0) {
            ++pos.Y;
            screen.setCursor(pos);
        }
        const std::uint16_t* attributes = glyph.attributes[row];
        for (int from = 0; from < 3;) {
            int to = from + 1;
            while (to < 3 && attributes[to] == attributes[from]) ++to;
            screen.setAttribute(attributes[from]);
            screen.write(
                std::string_view(glyph.rows[row] + from, static_cast<std::size_t>(to - from)));
            from = to;
        }
    }
}

}  // namespace

LevelStatus Level::update() {
    console::clearScreen();
    draw(console::screen());
    console::setCursorPosition(kHpPosition);
    console::setTextAttribute(kTextAttribute);
    console::write("HP: ");
    console::writeNumber(player->hp);
    const Tile* under = tileAt(player->x, player->y);
    if (under != nullptr && tileInfo(under->type()).finishes) status = LevelStatus::Completed;
    if (player->hp <= 0) status = LevelStatus::Dead;
    return status;
}

void Level::applyTileEffect() {
    // Outside the grid, and beyond the map line, the player stands on open floor.
    Tile* under = heldTile(player->x, player->y);
    const TileInfo& tile = tileInfo(under != nullptr ? under->type() : Floor);
    player->applyEffect(tile.effect);
    if (tile.usedUp) under->setType(Floor);
}

void Level::draw(console::Screen& screen) {
    const std::int32_t px = player->x;
    const std::int32_t py = player->y;
    scrollView();
    applyTileEffect();
    if (console::tickCount() - clockTick >= kFlameInterval) {
        clock = clock == std::numeric_limits<std::int32_t>::max() ? 0 : clock + 1;
        clockTick = console::tickCount();
    }
    for (std::int32_t row = viewTop; row <= viewBottom; ++row) {
        for (std::int32_t col = viewLeft; col <= viewRight; ++col) {
            const bool playerSquare = col == px && row == py;
            const Tile* tile = tileAt(col, row);
            // Squares beyond the grid draw nothing and read no tile; the player is drawn
            // wherever it stands, so that one placed outside can find its way in.
            if (tile == nullptr && !playerSquare) continue;
            cursor = {static_cast<std::int16_t>(kTileSize * (col - viewLeft)),
                      static_cast<std::int16_t>(kTileSize * (row - viewTop))};
            screen.setCursor(cursor);
            drawTile(screen, playerSquare ? PlayerMark : tile->type());
        }
        screen.newline();
    }
}

void Level::drawTile(console::Screen& screen, std::int32_t code) {
    const TileInfo& tile = tileInfo(code);
    switch (tile.look) {
        case TileLook::Glyph:
            drawGlyph(screen, cursor, tile.glyph);
            break;
        case TileLook::WallSprite:
            wallSprite.draw(screen, cursor);
            break;
        case TileLook::FlameSprite:
            flameSprite.draw(screen, cursor, clock);
            break;
        case TileLook::Player:
            player->draw(screen, cursor);
            break;
        case TileLook::Nothing:
            screen.setAttribute(kUnknownAttribute);
            cursor = {0, 0};
            screen.setCursor(cursor);
            break;
    }
}
