// --show: the whole level, one character a cell, in the game's tile colours when the output is a
// terminal, with the start, the exit and the best path for a fresh player, and a legend.
#include <string>
#include <vector>

#include "check.h"
#include "level/tile.h"

namespace check {

namespace {

// A map character and the console attribute (background × 16 + foreground) it is shown in.
struct Glyph {
    char c;
    std::uint16_t attribute;
    const char* meaning;
};

constexpr Glyph kFloor{'.', 8, "floor"};
constexpr Glyph kWall{'#', 119, "wall"};
constexpr Glyph kFlame{'^', 12, "flame: 5 hit points a turn"};
constexpr Glyph kSecret{'=', 120, "secret wall: looks like a wall, lets the player through"};
constexpr Glyph kExit{'E', 9, "exit"};
constexpr Glyph kMarkGlyph{'P', 14, "second player mark (code 5)"};
constexpr Glyph kMedkitGlyph{'+', 244, "medkit: 50 hit points, once"};
constexpr Glyph kOther{'?', 8, "not a tile code: draws nothing, acts as floor"};
constexpr Glyph kStart{'S', 224, "start"};
constexpr Glyph kPath{'o', 14, "best path"};
constexpr Glyph kPathFlame{'x', 78, "best path across a flame"};
constexpr Glyph kPathSecret{'=', 126, "best path through a secret wall"};

Glyph tileGlyph(std::int32_t type) {
    switch (type) {
        case Floor:
            return kFloor;
        case Wall:
            return kWall;
        case Flame:
            return kFlame;
        case SecretWall:
            return kSecret;
        case Exit:
            return kExit;
        case PlayerMark:
            return kMarkGlyph;
        case Medkit:
            return kMedkitGlyph;
        default:
            return kOther;
    }
}

// The console palette (1 blue, 2 green, 4 red, 8 bright) as ANSI colour numbers.
int ansi(int colour) {
    return ((colour & 4) ? 1 : 0) | (colour & 2) | ((colour & 1) ? 4 : 0);
}

std::string paint(const Glyph& g, bool colour) {
    if (!colour) return std::string(1, g.c);
    const int fg = g.attribute & 15;
    const int bg = g.attribute >> 4 & 15;
    return "\x1b[" + std::to_string((fg & 8 ? 90 : 30) + ansi(fg)) + ';' +
           std::to_string((bg & 8 ? 100 : 40) + ansi(bg)) + 'm' + g.c + "\x1b[0m";
}

}  // namespace

int showLevel(const std::filesystem::path& file, std::ostream& out, bool colour) {
    Report report;
    const std::string name = file.generic_string();
    const auto text = SourceText::load(file, name);
    if (!text) {
        report.error({name, 1, 1}, "the level file does not open");
        report.print(out);
        return report.exitCode();
    }
    const LevelResult level = checkLevel(*text, report);
    const Grid& g = level.grid;
    out << name << ": " << g.width << " x " << g.height << ", start (" << g.startX << ", "
        << g.startY << "), \"" << level.caption << "\"\n";

    const Route route = bestRoute(g, kMaxHp);
    std::vector<char> onPath(g.types.size(), 0);
    for (const Square& s : route.squares) onPath[static_cast<std::size_t>(s.y) * g.width + s.x] = 1;
    for (std::int32_t y = 0; y < g.height; ++y) {
        for (std::int32_t x = 0; x < g.width; ++x) {
            const std::int32_t type = g.type(x, y);
            Glyph glyph = tileGlyph(type);
            if (x == g.startX && y == g.startY)
                glyph = kStart;
            else if (onPath[static_cast<std::size_t>(y) * g.width + x] && type != Exit &&
                     type != Medkit)
                glyph = type == Flame ? kPathFlame : type == SecretWall ? kPathSecret : kPath;
            out << paint(glyph, colour);
        }
        out << '\n';
    }
    if (g.width > 0 && g.height > 0 && !g.inside(g.startX, g.startY))
        out << "the start square lies outside the grid\n";
    out << "best path for a player arriving with 100 hit points: " << describeRoute(route) << '\n';
    for (const Glyph& glyph : {kStart, kPath, kPathFlame, kPathSecret, kFloor, kWall, kFlame,
                               kSecret, kExit, kMedkitGlyph, kMarkGlyph, kOther})
        out << "  " << paint(glyph, colour) << "  " << glyph.meaning << '\n';
    report.print(out);
    return report.exitCode();
}

}  // namespace check
