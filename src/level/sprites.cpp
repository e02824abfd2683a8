/*
 * Each sprite sets one colour for its whole cell, then passes three rows of text to drawGlyphRows,
 * which Player::draw uses too.
 */
#include "level/sprites.h"

// The caller's pos comes back two rows lower, with X unchanged.
void drawGlyphRows(console::Screen& screen, console::COORD& pos, const char* top,
                   const char* middle, const char* bottom) {
    screen.write(top);
    ++pos.Y;
    screen.setCursor(pos);
    screen.write(middle);
    ++pos.Y;
    screen.setCursor(pos);
    screen.write(bottom);
}

void FlameSprite::draw(console::Screen& screen, console::COORD& pos, std::int32_t frame) {
    static constexpr const char* kFrames[3][3] = {
        {" ^ ", "^ ^", " ^ "},
        {"^ ^", "  ^", " ^ "},
        {"  ^", "^^ ", "^  "},
    };
    this->frame = frame;
    // The remainder takes the sign of frame: -4 gives -1, which would index before kFrames, but -3
    // gives 0 and still draws.
    const std::int32_t remainder = frame % 3;
    if (remainder < 0) return;  // a clock that has not started yet shows no flames
    screen.setAttribute(static_cast<std::uint16_t>((bg << 4) | fg));
    drawGlyphRows(screen, pos, kFrames[remainder][0], kFrames[remainder][1], kFrames[remainder][2]);
}

void WallSprite::draw(console::Screen& screen, console::COORD& pos) {
    // 7 on 7 gives 119, so the blanks show as a solid block.
    screen.setAttribute(static_cast<std::uint16_t>((bg << 4) | fg));
    drawGlyphRows(screen, pos, "   ", "   ", "   ");
}
