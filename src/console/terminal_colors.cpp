#include "console/terminal_colors.h"

#include <cstdlib>

#include <curses.h>

namespace console::terminal {

namespace {

// Windows numbers its colours blue = 1, green = 2, red = 4, intensity = 8; curses has red = 1,
// green = 2, blue = 4, and the bright colours 8 to 15 on a 16-colour terminal.
constexpr short kCursesColour[16] = {
    COLOR_BLACK,      COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
    COLOR_RED,        COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
    COLOR_BLACK + 8,  COLOR_BLUE + 8,    COLOR_GREEN + 8,  COLOR_CYAN + 8,
    COLOR_RED + 8,    COLOR_MAGENTA + 8, COLOR_YELLOW + 8, COLOR_WHITE + 8,
};

struct Colours {
    bool enabled = false;
    bool bright = false;      // 16 colours or more
    bool defaults = false;    // the terminal's own foreground can stand for a free one
    // By curses foreground * 16 + background, then the 16 backgrounds with the terminal's
    // foreground; 0: not made yet.
    short pairs[256 + 16] = {};
    short nextPair = 1;
};

Colours colours;

// On an 8-colour terminal the bright colours fall back to their normal ones; dark grey is
// nearest to black.
short terminalColour(int windowsColour, bool& intense) {
    intense = (windowsColour & 8) != 0;
    if (colours.bright) return kCursesColour[windowsColour];
    return kCursesColour[windowsColour & 7];
}

}  // namespace

void setUpColours() {
    colours = Colours{};
    // NO_COLOR set and not empty: the user asked for no colour, so the game draws as on a
    // monochrome terminal, where reverse video keeps every tile apart.
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && *noColour != '\0') return;
    if (!has_colors() || start_color() == ERR) return;
    colours.enabled = true;
    colours.bright = COLORS >= 16;
    // Only pairs of blanks ever use the terminal's own foreground, and the background is always
    // one of ours, so nothing the player sees depends on the terminal's default colours.
    colours.defaults = use_default_colors() == OK;
}

void colourFor(std::uint16_t attribute, bool anyForeground, unsigned& attrs, short& pair) {
    attrs = A_NORMAL;
    pair = 0;
    if (!colours.enabled) {
        // Monochrome: at least keep blocks (walls, medkits) apart from floor.
        if (((attribute >> 4) & 0x0F) != 0) attrs = A_REVERSE;
        return;
    }
    bool intenseFg = false;
    bool intenseBg = false;
    const short fg = terminalColour(attribute & 0x0F, intenseFg);
    const short bg = terminalColour((attribute >> 4) & 0x0F, intenseBg);
    // Bold for a bright foreground where the terminal has no bright colours; a bright background
    // stays normal, never blinking.
    const bool terminalFg = anyForeground && colours.defaults;
    if (!colours.bright && intenseFg && !terminalFg) attrs = A_BOLD;
    const int index = terminalFg ? 256 + bg : fg * 16 + bg;
    if (colours.pairs[index] == 0) {
        if (colours.nextPair >= COLOR_PAIRS) return;  // out of pairs: the terminal's default
        if (init_pair(colours.nextPair, terminalFg ? -1 : fg, bg) == ERR) return;
        colours.pairs[index] = colours.nextPair++;
    }
    pair = colours.pairs[index];
}

}  // namespace console::terminal
