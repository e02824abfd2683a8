// One turn of a level on screen: the tile under the player acts, the view is drawn tile by tile,
// the hit-point line is written and the status decided.
#include <limits>

#include "level/level.h"
#include "player/player.h"

namespace {

constexpr std::uint16_t kFloorAttribute = 7;
constexpr std::uint16_t kExitAttribute = 9;        // bright blue on black
constexpr std::uint16_t kMedkitWhite = 255;        // bright white on bright white
constexpr std::uint16_t kMedkitRed = 68;           // red on red
constexpr std::uint16_t kUnknownAttribute = 0;

void writeIn(std::uint16_t attribute, const char* text) {
    console::setTextAttribute(attribute);
    console::write(text);
}

}  // namespace

LevelStatus Level::update() {
    console::clearScreen();
    draw();
    console::setCursorPosition(kHpPosition);
    console::setTextAttribute(kTextAttribute);
    console::write("HP: ");
    console::writeNumber(player->hp);
    const Tile* under = tileAt(player->x, player->y);
    if (under != nullptr && under->type() == Exit) status = LevelStatus::Completed;
    if (player->hp <= 0) status = LevelStatus::Dead;
    return status;
}

void Level::applyTileEffect() {
    // Outside the grid, and beyond the map line, the player stands on open floor.
    Tile* under = heldTile(player->x, player->y);
    const std::int32_t type = under != nullptr ? under->type() : Floor;
    switch (type) {
        case Flame:
            player->applyEffect(TileEffect::Burn);
            break;
        case SecretWall:
            player->applyEffect(TileEffect::Hide);
            break;
        case Medkit:
            player->applyEffect(TileEffect::Heal);
            under->setType(Floor);
            break;
        default:
            player->applyEffect(TileEffect::Rest);
            break;
    }
}

void Level::draw() {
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
            console::setCursorPosition(cursor);
            drawTile(playerSquare ? PlayerMark : tile->type());
        }
        console::newline();
    }
}

void Level::drawTile(std::int32_t code) {
    switch (code) {
        case Floor:
            console::setTextAttribute(kFloorAttribute);
            drawGlyphRows(cursor, "   ", "   ", "   ");
            break;
        case Wall:
        case SecretWall:
            wallSprite.draw(cursor);
            break;
        case Flame:
            flameSprite.draw(cursor, clock);
            break;
        case Exit:
            console::setTextAttribute(kExitAttribute);
            drawGlyphRows(cursor, "/*\\", "|*|", "\\*/");
            break;
        case PlayerMark:
            player->draw(cursor);
            break;
        case Medkit:
            writeIn(kMedkitWhite, " ");
            writeIn(kMedkitRed, " ");
            writeIn(kMedkitWhite, " ");
            ++cursor.Y;
            console::setCursorPosition(cursor);
            writeIn(kMedkitRed, "   ");
            ++cursor.Y;
            console::setCursorPosition(cursor);
            writeIn(kMedkitWhite, " ");
            writeIn(kMedkitRed, " ");
            writeIn(kMedkitWhite, " ");
            break;
        default:
            console::setTextAttribute(kUnknownAttribute);
            cursor = {0, 0};
            console::setCursorPosition(cursor);
            break;
    }
}
