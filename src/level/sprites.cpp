/*
 * Both sprites set their colours first, then pass three rows of glyphs to drawGlyphRows, which
 * leaves pos two rows lower, on the last row drawn.
 */
#include "level/sprites.h"

void drawGlyphRows(console::COORD& pos, const char* top, const char* middle, const char* bottom) {
    console::write(top);
    ++pos.Y;
    console::setCursorPosition(pos);
    console::write(middle);
    ++pos.Y;
    console::setCursorPosition(pos);
    console::write(bottom);
}

void FlameSprite::draw(console::COORD& pos, std::int32_t frame) {
    static constexpr const char* kFrames[3][3] = {
        {" ^ ", "^ ^", " ^ "},
        {"^ ^", "  ^", " ^ "},
        {"  ^", "^^ ", "^  "},
    };
    this->frame = frame;
    // The remainder keeps the sign of frame: -1 gives -1, which would index before kFrames.
    const std::int32_t remainder = frame % 3;
    if (remainder < 0) return;  // a clock that has not started yet shows no flames
    console::setTextAttribute(static_cast<std::uint16_t>((bg << 4) | fg));
    drawGlyphRows(pos, kFrames[remainder][0], kFrames[remainder][1], kFrames[remainder][2]);
}

void WallSprite::draw(console::COORD& pos) {
    // Equal colours 7 and 7 give 0x77, so the spaces show as a solid block.
    console::setTextAttribute(static_cast<std::uint16_t>((bg << 4) | fg));
    drawGlyphRows(pos, "   ", "   ", "   ");
}
