// The screen model as what the terminal in the page is sent: xterm's control sequences and
// UTF-8 text, for only the cells that look different since the last frame, as the terminal
// backend sends through ncurses. Blanks take the colours blank_colours.h gives them, so a run of
// them needs no colour switch of its own. Plain code: the browser backend writes its frames, a
// native test reads them.
#pragma once

#include <string>

#include "console/blank_colours.h"
#include "console/screen.h"

namespace console::browser {

class Painter {
public:
    // The bytes that bring the page's terminal from the last frame to this screen; empty when
    // nothing changed. The cursor shows at the model's cursor only when cursorVisible.
    std::string frame(const Screen& screen, bool cursorVisible);
    // The terminal's picture is unknown (first frame, or after another program drew on it): the
    // next frame paints every cell.
    void forget() { valid_ = false; }

private:
    struct Pen {
        int row = -1, column = -1;  // where the terminal's cursor is; -1: unknown
        int attribute = -1;         // the colours it writes in; -1: unknown
    };
    void moveTo(std::string& out, int row, int column);
    void paint(std::string& out, const Cell& cell, const Paint& paint);

    Cell shown_[Screen::kRows][Screen::kColumns];
    bool valid_ = false;
    bool cursorShown_ = false;
    Pen pen_;
};

// The SGR sequence of a Windows console attribute's 16 colours: foreground in bits 0–3, background
// in bits 4–7 (blue 1, green 2, red 4, intensity 8).
std::string colourSequence(int attribute);

}  // namespace console::browser
