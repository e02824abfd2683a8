#include "player/player.h"

#include <limits>

#include "level/level.h"
#include "level/sprites.h"

Player::Player() : Entity(3, 3), lastRest(console::tickCount()) {}

void Player::move(int key) {
    if (level == nullptr) return;
    std::int32_t column = x;
    std::int32_t row = y;
    // Each test looks only at the axis of the move, so a player inside the grid stays inside and
    // one outside it can walk back in.
    switch (key) {
        case console::keys::kUp:
            if (y <= 0) return;
            --row;
            break;
        case console::keys::kLeft:
            if (x <= 0) return;
            --column;
            break;
        case console::keys::kRight:
            if (x >= level->width - 1) return;
            ++column;
            break;
        case console::keys::kDown:
            if (y >= level->height - 1) return;
            ++row;
            break;
        default:
            return;
    }
    if (level->isSolid(column, row)) return;
    x = column;
    y = row;
}

void Player::applyEffect(TileEffect effect) {
    switch (effect) {
        case TileEffect::Burn:
            hp -= kBurnDamage;
            break;
        case TileEffect::Rest:
            if (console::tickCount() - lastRest >= kRestInterval && hp < kMaxHp) {
                ++hp;
                lastRest = console::tickCount();
            }
            break;
        case TileEffect::Hide:
            fg = kHiddenFg;
            bg = kHiddenBg;
            return;  // the hidden colours last while the player stands on the secret wall
        case TileEffect::Heal:
            hp += kHealAmount;
            if (hp > kMaxHp) hp = kMaxHp;
            break;
    }
    fg = kColour;
    bg = 0;
}

void Player::draw(console::Screen& screen, console::COORD& pos) {
    screen.setAttribute(attribute());
    if (frame % 2 == 0)
        drawGlyphRows(screen, pos, " 0>", "<| ", "' \\");
    else
        drawGlyphRows(screen, pos, "<0 ", " |>", "/ '");
    // Wraps from the largest value to 0, which keeps the alternation.
    frame = frame == std::numeric_limits<std::int32_t>::max() ? 0 : frame + 1;
}
