// Bytes the real terminal backend sends for each kind of turn on one terminal type, next to two
// yardsticks computed from the same two screens with the terminal's own terminfo strings:
//   minimum - only the changed cells: a cursor address per run of them (or the unchanged cells
//             between two runs, where rewriting those is shorter), a colour switch only where the
//             look changes (a blank needs only its background) and each character once;
//   naive   - clear the screen, then write every cell from the top left on, letting the cursor
//             wrap, with a colour switch wherever the look changes (only the colour that
//             changes; a blank keeps the current foreground).
// A frame is what reached the pty between one present and the output going quiet. A route is
// every turn of a level played along the level checker's best path, presented one after another.
//
//   terminal_matrix TERM LEVELS   prints one JSON object (bench/terminal_matrix.py makes tables)
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console.h"
#include "console/display.h"
#include "console/screen.h"
#include "console/terminal_colors.h"
#include "play_screens.h"
#include "pty_terminal.h"
#include "turn_frames.h"

// Last: term.h defines macros with common names.
#include <curses.h>
#include <term.h>

namespace {

using console::Cell;
using console::Screen;

// A capability's text without its padding ($<...>), which a pty does not get.
std::string unpadded(const char* text) {
    std::string out;
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string capability(const char* name) {
    return unpadded(tigetstr(const_cast<char*>(name)));
}

std::string withNumber(const char* name, int value) {
    const char* text = tigetstr(const_cast<char*>(name));
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return {};
    return unpadded(tiparm(text, value));
}

std::size_t addressBytes(int row, int column) {
    const char* text = tigetstr(const_cast<char*>("cup"));
    if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return 0;
    return unpadded(tiparm(text, row, column)).size();
}

// How a cell looks on this terminal: the attributes and colours the backend gives it.
struct Look {
    unsigned attrs = A_NORMAL;
    short fg = -1;
    short bg = -1;
    bool known = true;  // false: whatever the terminal had; the first switch starts from sgr0
    bool operator==(const Look&) const = default;
};

Look lookOf(std::uint16_t attribute) {
    Look look;
    short pair = 0;
    console::terminal::colourFor(attribute, false, look.attrs, pair);
    if (has_colors()) pair_content(pair, &look.fg, &look.bg);
    return look;
}

// Where ncurses leaves the terminal after every refresh: normal attributes, colour pair 0.
Look normalLook() {
    Look look;
    if (has_colors()) pair_content(0, &look.fg, &look.bg);
    return look;
}

// The bytes to go from one look to another; a blank keeps whatever foreground is current.
std::size_t switchBytes(Look& current, Look wanted, bool blank) {
    if (blank) wanted.fg = current.fg;
    if (current == wanted) return 0;
    std::size_t bytes = 0;
    if ((current.attrs & ~wanted.attrs) != 0 || !current.known) {
        bytes += capability("sgr0").size();
        current = normalLook();
    }
    if ((wanted.attrs & A_BOLD) && !(current.attrs & A_BOLD)) bytes += capability("bold").size();
    if ((wanted.attrs & A_REVERSE) && !(current.attrs & A_REVERSE))
        bytes += capability("rev").size();
    if (has_colors()) {
        if (wanted.fg != current.fg) bytes += withNumber("setaf", wanted.fg).size();
        if (wanted.bg != current.bg) bytes += withNumber("setab", wanted.bg).size();
    }
    current = wanted;
    return bytes;
}

std::size_t characterBytes(const Cell& cell) {
    char utf8[4];
    return static_cast<std::size_t>(console::encodeUtf8(console::displayChar(cell.ch), utf8));
}

std::size_t cellBytes(Look& current, const Cell& cell) {
    return switchBytes(current, lookOf(cell.attribute), cell.ch == U' ') + characterBytes(cell);
}

std::size_t minimumBytes(const Screen& before, const Screen& after) {
    std::size_t bytes = 0;
    Look current = normalLook();
    for (int row = 0; row < Screen::kRows; ++row) {
        int written = -1;  // the column after the last cell written on this row
        for (int column = 0; column < Screen::kColumns; ++column) {
            if (before.cell(column, row) == after.cell(column, row)) continue;
            const std::size_t address = addressBytes(row, column);
            if (written >= 0) {
                // Rewriting the unchanged cells in between may be shorter than an address.
                Look bridged = current;
                std::size_t bridge = 0;
                for (int c = written; c < column; ++c)
                    bridge += cellBytes(bridged, after.cell(c, row));
                if (bridge < address) {
                    bytes += bridge;
                    current = bridged;
                } else {
                    bytes += address;
                }
            } else {
                bytes += address;
            }
            bytes += cellBytes(current, after.cell(column, row));
            written = column + 1;
        }
    }
    return bytes;
}

std::size_t naiveBytes(const Screen& screen) {
    std::size_t bytes = capability("clear").size();
    Look current{A_NORMAL, -1, -1, false};
    for (int row = 0; row < Screen::kRows; ++row) {
        for (int column = 0; column < Screen::kColumns; ++column) {
            const Cell& cell = screen.cell(column, row);
            bytes += cellBytes(current, cell);
        }
    }
    return bytes + capability("sgr0").size();
}

bench::PtyTerminal* pty = nullptr;

// Bytes of presenting `after` over `before`: the median of three tries.
std::uint64_t frameBytes(const bench::Frames& frames) {
    std::uint64_t tries[3];
    for (auto& bytes : tries) {
        console::backend::present(frames.before, false);
        const std::uint64_t start = pty->settledBytes();
        console::backend::present(frames.after, false);
        bytes = pty->settledBytes() - start;
    }
    std::sort(std::begin(tries), std::end(tries));
    return tries[1];
}

// The whole screen painted anew, as after a resize: the backend's own resize path.
std::uint64_t repaintBytes(const Screen& screen) {
    std::uint64_t tries[5];
    for (auto& bytes : tries) {
        console::backend::present(screen, false);
        const std::uint64_t start = pty->settledBytes();
        std::raise(SIGWINCH);
        console::backend::waitForKey(0);
        bytes = pty->settledBytes() - start;
    }
    std::sort(std::begin(tries), std::end(tries));
    return tries[2];
}

// Bytes of playing a level along its route: every turn presented in order, as the game does.
struct RouteBytes {
    std::uint64_t sent = 0;
    std::uint64_t minimum = 0;
};
RouteBytes routeBytes(const std::vector<console::Screen>& screens) {
    RouteBytes route;
    console::backend::present(screens.front(), false);
    const std::uint64_t start = pty->settledBytes();
    for (std::size_t i = 1; i < screens.size(); ++i) {
        console::backend::present(screens[i], false);
        route.minimum += minimumBytes(screens[i - 1], screens[i]);
    }
    route.sent = pty->settledBytes() - start;
    return route;
}

std::string inQuotes(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
    if (help || argc != 3 || argv[1][0] == '-') {
        std::fputs(
            "usage: terminal_matrix TERM LEVELS\n"
            "Prints, as one JSON object, the bytes the terminal backend sends on that "
            "terminal type\nfor each kind of turn on the screens players see and a full "
            "repaint, with the changed\ncells' minimum and a naive clear-and-rewrite of the "
            "screen; and for each level of the\nlevel list in the folder LEVELS played along "
            "the level checker's best path, the bytes\nof the whole route next to its changed "
            "cells' minimum.\n",
            help ? stdout : stderr);
        return help ? 0 : 2;
    }
    bench::PtyTerminal terminal(argv[1]);
    pty = &terminal;
    console::open();

    std::vector<bench::Screens> screens = {{"room move", bench::moveFrames()},
                                           {"room timed turn", bench::timedFrames()},
                                           {"room scrolling move", bench::scrollFrames()}};
    for (bench::Screens& more : bench::playerScreens()) screens.push_back(std::move(more));
    std::string json = "{\"term\": " + inQuotes(argv[1]) + ", \"screens\": [";
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const bench::Frames& frames = screens[i].frames;
        json += (i > 0 ? ", " : "") + std::string("{\"name\": ") + inQuotes(screens[i].name) +
                ", \"bytes\": " + std::to_string(frameBytes(frames)) +
                ", \"minimum\": " + std::to_string(minimumBytes(frames.before, frames.after)) +
                ", \"naive\": " + std::to_string(naiveBytes(frames.after)) + "}";
    }
    const Screen& whole = screens[0].frames.before;
    json += "], \"repaint\": {\"bytes\": " + std::to_string(repaintBytes(whole)) +
            ", \"naive\": " + std::to_string(naiveBytes(whole)) + "}, \"routes\": [";
    const std::vector<bench::RoutePlay> plays = bench::playLevels(argv[2]);
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const RouteBytes route = routeBytes(plays[i].screens);
        json += (i > 0 ? ", " : "") + std::string("{\"name\": ") + inQuotes(plays[i].name) +
                ", \"moves\": " + std::to_string(plays[i].screens.size() - 1) +
                ", \"bytes\": " + std::to_string(route.sent) +
                ", \"minimum\": " + std::to_string(route.minimum) + "}";
    }
    json += "]}\n";
    // The report goes where standard output went before the pty took its place.
    const ssize_t ignored = write(terminal.reportFd(), json.data(), json.size());
    (void)ignored;
    console::exitProcess(0);
}
