// --show: the whole level, one character a cell, in the game's tile colours when the output is a
// terminal, with the start, the exit and the best path for a fresh player, and a legend. The
// prose around the map is wrapped to the terminal's width; the diagnostics stay one a line.
#include <string>
#include <vector>

#include "check.h"
#include "system/input_file.h"
#include "level/tile_table.h"
#include "text_util.h"
#include "tile_glyphs.h"

namespace check {

namespace {

using tools::PlanGlyph;

// The legend: each glyph of the map and what it stands for.
struct Legend {
    PlanGlyph glyph;
    const char* meaning;
};

// The map's own glyphs, then the palette's tiles, the other tiles and what is no tile.
std::vector<Legend> legend() {
    std::vector<Legend> out = {
        {tools::kStartGlyph, "start"},
        {tools::kPathGlyph, "best path"},
        {tools::kPathFlameGlyph, "best path across a flame"},
        {tools::kPathSecretGlyph, "best path through a secret wall"},
    };
    for (const std::int32_t t : kPalette) out.push_back({kTiles[t].map, kTiles[t].legend});
    for (const TileInfo& tile : kTiles)
        if (tile.paletteSlot < 0) out.push_back({tile.map, tile.legend});
    out.push_back({kNoTile.map, kNoTile.legend});
    return out;
}

// The console palette (1 blue, 2 green, 4 red, 8 bright) as ANSI colour numbers.
int ansi(int colour) {
    // Swaps the red and blue bits, leaves green in the middle and drops the bright bit, which
    // paint() handles itself. Red 4 becomes 1, blue 1 becomes 4, and yellow 6 (red and green)
    // becomes 3.
    return ((colour & 4) ? 1 : 0) | (colour & 2) | ((colour & 1) ? 4 : 0);
}

// The low four bits of the attribute are the foreground and the next four the background; a bright
// colour uses the 90s or 100s instead of the 30s or 40s. Attribute 0x1E has foreground 14 and
// background 1, which gives 93;44. The reset after each character keeps the colour from running
// into the newline or the text that follows.
std::string paint(const PlanGlyph& g, bool colour) {
    if (!colour) return std::string(1, g.c);
    const int fg = g.attribute & 15;
    const int bg = g.attribute >> 4 & 15;
    return "\x1b[" + std::to_string((fg & 8 ? 90 : 30) + ansi(fg)) + ';' +
           std::to_string((bg & 8 ? 100 : 40) + ansi(bg)) + 'm' + g.c + "\x1b[0m";
}

void printMap(const Grid& g, const Route& route, std::ostream& out, bool colour) {
    // One flag a cell, in the same row-by-row order as g.types, so that each lookup while drawing
    // takes constant time. The squares are not range-checked here: the route must hold only
    // squares inside this grid.
    std::vector<char> onPath(g.types.size(), 0);
    for (const Square& s : route.squares)
        onPath[static_cast<std::size_t>(s.y) * static_cast<std::size_t>(g.width) +
               static_cast<std::size_t>(s.x)] = 1;
    std::string line;
    for (std::int32_t y = 0; y < g.height; ++y) {
        line.clear();
        for (std::int32_t x = 0; x < g.width; ++x) {
            // The start glyph wins over the path, and the path over the tile. A path square whose
            // tile pathShowsOn() turns down keeps the tile's own glyph.
            const std::int32_t type = g.type(x, y);
            PlanGlyph glyph = tools::planGlyph(type);
            if (x == g.startX && y == g.startY)
                glyph = tools::kStartGlyph;
            else if (onPath[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                            static_cast<std::size_t>(x)] &&
                     tools::pathShowsOn(type))
                glyph = tools::pathGlyph(type);
            line += paint(glyph, colour);
        }
        out << line << '\n';
    }
}

}  // namespace

// Used by both the help and --show, with the numbers taken from Player so the text follows the
// game's rules. The rest interval is divided as an integer, so a fraction of a second would be
// dropped: 1500 would read as 1.
std::string hitPointRules() {
    return "Hit points (hp): a fresh player has " + std::to_string(Player::kMaxHp) +
           ". Each turn on a flame costs " + std::to_string(Player::kBurnDamage) +
           ", a medkit heals " + std::to_string(Player::kHealAmount) + " once (never above " +
           std::to_string(Player::kMaxHp) +
           "), and the player dies at 0. Resting, one point back every " +
           std::to_string(Player::kRestInterval / 1000) +
           " s on floor, is not counted: the figures hold for a player who never waits.";
}

int showLevel(std::istream& in, const std::string& name, std::ostream& out, ShowOptions options) {
    Report report;
    const LevelResult level = checkLevel(in, name, report);
    const Grid& g = level.grid;
    const int width = options.columns;
    out << wrapped(shownName(name) + ": " + std::to_string(level.width) + " x " +
                       std::to_string(level.height) + ", start (" + std::to_string(g.startX) +
                       ", " + std::to_string(g.startY) + "), \"" + escaped(level.caption) + "\"",
                   width, "  ");
    if (level.tooLarge) {
        // Neither drawn nor searched: the findings say so, and the game plays it all the same.
        report.print(out);
        return report.exitCode();
    }
    const Route route = bestRoute(g, Player::kMaxHp);
    printMap(g, route, out, options.colour);
    if (g.width > 0 && g.height > 0 && !g.inside(g.startX, g.startY))
        out << "the start square lies outside the grid\n";
    out << wrapped("best path for a player arriving with " + std::to_string(Player::kMaxHp) +
                       " hit points: " + describeRoute(route),
                   width, "  ");
    for (const Legend& entry : legend())
        out << "  " << paint(entry.glyph, options.colour) << "  "
            << wrapped(entry.meaning, width - 5, "     ");
    out << wrapped(hitPointRules(), width);
    report.print(out);
    return report.exitCode();
}

int showLevel(const std::filesystem::path& file, std::ostream& out, ShowOptions options) {
    // The name with forward slashes is for the output; the file itself is opened by its native
    // path below.
    const std::string name = file.generic_string();
    sys::InputFile input(file.string().c_str());
    if (!input.isOpen()) {
        Report report;
        report.error({name, 1, 1},
                     "the level file " + whyNotOpen(file) + ": " + gameShowsFileDidNotOpen());
        report.print(out);
        return report.exitCode();
    }
    // The stream belongs to input, which lives until this call has returned.
    return showLevel(input.stream(), name, out, options);
}

}  // namespace check
