// The picture takes its tiles from the game's own drawing: each tile code is drawn once by the
// level's drawer on a screen of the picture's own, and its 3 x 3 cells, characters and
// attributes, become a pattern that every square of that code uses.
#include "svg_picture.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "check.h"
#include "console/printable_text.h"
#include "console/screen.h"
#include "level/level.h"
#include "level/tile_table.h"
#include "player/player.h"
#include "system/input_file.h"
#include "text_util.h"

namespace check {

namespace {

// A tile is kTileSize cells each way, so with 3 x 3 cells it covers 30 x 54 pixels.
constexpr int kCellWidth = 10;   // pixels per console column
constexpr int kCellHeight = 18;  // pixels per console row
constexpr std::int64_t kMostPictureCells = 250'000;  // squares; bigger pictures are refused

// The 16 colours of the console palette.
constexpr const char* kPalette[16] = {
    "#000000", "#000080", "#008000", "#008080", "#800000", "#800080", "#808000", "#c0c0c0",
    "#808080", "#0000ff", "#00ff00", "#00ffff", "#ff0000", "#ff00ff", "#ffff00", "#ffffff"};

// The first index is the row and the second the column, so a cell at (x, y) is cells[y][x].
struct TileCells {
    console::Cell cells[kTileSize][kTileSize];
};

// Every tile code drawn by the game on a one-row level, the player below them, off the grid, where
// the view stays put.
constexpr int kPlayerRow = 3;
// Loads a level made up in memory, draws it once and copies the cells back from the screen. The
// result is indexed by tile code, and the player's cells come back through playerGlyph.
std::vector<TileCells> gameTiles(TileCells& playerGlyph) {
    std::string map;
    // The tile at position i of kTiles lands in map column i, while the cells are fetched by
    // tile.code; the two agree because the table lists its codes in order from 0.
    for (const TileInfo& tile : kTiles) map += static_cast<char>('0' + tile.code);
    // The level text in the game's own format: width, height 1, the map row, then the player's
    // column and row. The column kTileCount is one past the last tile and row 3 lies below the
    // only map row, so the player's glyph covers no tile.
    std::istringstream file(std::to_string(map.size()) + "\n1\n" + map + "\n" +
                            std::to_string(kTileCount) + " " + std::to_string(kPlayerRow) + "\n\n");
    Player player;
    Level level;
    level.load(file, player);
    console::Screen screen;
    level.draw(screen);
    auto cellsAt = [&](int column, int row) {
        TileCells t;
        // Squares become screen cells here: column 2 of row 0 starts at cell (6, 0) when a tile is
        // 3 cells wide.
        for (int y = 0; y < kTileSize; ++y)
            for (int x = 0; x < kTileSize; ++x)
                t.cells[y][x] = screen.cell(column * kTileSize + x, row * kTileSize + y);
        return t;
    };
    std::vector<TileCells> tiles;
    for (const TileInfo& tile : kTiles) tiles.push_back(cellsAt(tile.code, 0));
    // This has to be the same square that the level text gave the player.
    playerGlyph = cellsAt(kTileCount, kPlayerRow);
    return tiles;
}

// Encodes one console character in one to three bytes, which covers code points up to U+FFFF.
// U+2588, for example, becomes E2 96 88.
std::string utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Positions are relative to the tile's own corner, so the group written around them can be placed
// on any square by a use element.
void writeCells(std::ostream& out, const TileCells& t) {
    for (int y = 0; y < kTileSize; ++y) {
        for (int x = 0; x < kTileSize; ++x) {
            const console::Cell& c = t.cells[y][x];
            // The high four bits of the attribute pick the background and the low four the
            // character's colour: 0x1E gives #000080 behind #ffff00. The masks keep both indexes
            // within the 16 palette entries.
            out << "<rect x=\"" << x * kCellWidth << "\" y=\"" << y * kCellHeight << "\" width=\""
                << kCellWidth << "\" height=\"" << kCellHeight << "\" fill=\""
                << kPalette[c.attribute >> 4 & 15] << "\"/>";
            // A blank needs only its background. Other characters are centred through the root
            // element's text-anchor, hence the half cell in x; the baseline is 5 pixels above the
            // cell's bottom, at 13 in the first row.
            if (c.ch != U' ')
                out << "<text x=\"" << x * kCellWidth + kCellWidth / 2 << "\" y=\""
                    << y * kCellHeight + kCellHeight - 5 << "\" fill=\""
                    << kPalette[c.attribute & 15] << "\">" << xmlText(utf8(c.ch)) << "</text>";
        }
    }
}

// A tile's name as an id: "secret-wall".
std::string idOf(const TileInfo& tile) {
    // Blanks are replaced because an XML id cannot contain them.
    std::string id = tile.name;
    std::replace(id.begin(), id.end(), ' ', '-');
    return id;
}

}  // namespace

std::string xmlText(std::string_view text) {
    std::string out;
    // Going byte by byte is enough: the bytes of a multi-byte UTF-8 character are all 0x80 or
    // above, so none can match a markup character. Each input character is looked at once, so the
    // ampersand of an entity is not escaped again.
    for (const char c : console::printableText(text)) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

int svgPicture(const std::filesystem::path& file, std::ostream& out, std::ostream& err,
               bool withPath) {
    const std::string name = file.generic_string();
    sys::InputFile input(file.string().c_str());
    Report report;
    if (!input.isOpen()) {
        report.error({name, 1, 1}, "the level file " + whyNotOpen(file));
        report.print(err);
        return report.exitCode();
    }
    const LevelResult level = checkLevel(input.stream(), name, report);
    const Grid& g = level.grid;
    // The product is taken in 64 bits because two 32-bit sides can overflow. A grid of 500 x 500
    // is exactly at the limit and is still drawn. The test comes before the first write to out, so
    // a refused level leaves no partial picture.
    if (level.tooLarge || static_cast<std::int64_t>(g.width) * g.height > kMostPictureCells) {
        err << "labyrinth-check: " << shownName(name) << ": too large for a picture\n";
        return 2;
    }
    TileCells playerGlyph;
    const std::vector<TileCells> tiles = gameTiles(playerGlyph);
    const int tileW = kTileSize * kCellWidth;
    const int tileH = kTileSize * kCellHeight;
    // An empty grid still gets the area of one tile. The two extra console rows at the bottom hold
    // the caption: a 10 x 5 level gives 300 x 306 pixels.
    const int width = std::max(1, g.width) * tileW;
    const int height = std::max(1, g.height) * tileH + 2 * kCellHeight;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        << "width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' '
        << height << "\" font-family=\"monospace\" font-size=\"16\" text-anchor=\"middle\">\n"
        << "<title>" << xmlText(name) << ": " << xmlText(level.caption) << "</title>\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n<defs>\n";
    // Filled in table order and later indexed by the type of a square, so it depends on the same
    // code order as the tiles.
    std::vector<std::string> ids;
    for (const TileInfo& tile : kTiles) {
        ids.push_back(idOf(tile));
        out << "<g id=\"tile-" << ids.back() << "\">";
        writeCells(out, tiles[static_cast<std::size_t>(tile.code)]);
        out << "</g>\n";
    }
    out << "<g id=\"player\">";
    writeCells(out, playerGlyph);
    out << "</g>\n</defs>\n<g id=\"map\">\n";
    for (std::int32_t y = 0; y < g.height; ++y) {
        for (std::int32_t x = 0; x < g.width; ++x) {
            // isTile must be asked before ids is indexed, since a level can hold codes outside the
            // table.
            const std::int32_t type = g.type(x, y);
            // A code the game draws nothing for stays black.
            if (!isTile(type)) continue;
            out << "<use xlink:href=\"#tile-" << ids[static_cast<std::size_t>(type)] << "\" x=\""
                << x * tileW << "\" y=\"" << y * tileH << "\"/>\n";
        }
    }
    // Written after the map so that the player lies on top of the start tile. The start is not
    // clamped, so one outside the grid keeps its own position.
    out << "</g>\n<use id=\"start\" xlink:href=\"#player\" x=\"" << g.startX * tileW << "\" y=\""
        << g.startY * tileH << "\"/>\n";
    if (withPath) {
        const Route route = bestRoute(g, Player::kMaxHp);
        out << "<polyline id=\"path\" fill=\"none\" stroke=\"#ffff00\" stroke-width=\"4\" "
               "stroke-opacity=\"0.8\" points=\"";
        // The line runs through the centres of squares: a start at (0, 0) gives the point 15,27.
        out << g.startX * tileW + tileW / 2 << ',' << g.startY * tileH + tileH / 2;
        for (const Square& s : route.squares)
            out << ' ' << s.x * tileW + tileW / 2 << ',' << s.y * tileH + tileH / 2;
        out << "\"/>\n";
    }
    out << "<text id=\"caption\" x=\"" << width / 2 << "\" y=\"" << height - kCellHeight / 2
        << "\" fill=\"" << kPalette[kTextAttribute] << "\">" << xmlText(level.caption)
        << "</text>\n</svg>\n";
    // A level with errors is still drawn; what is wrong with it goes to standard error.
    if (report.exitCode() != 0) report.print(err);
    // The picture is complete by now even when this is not 0.
    return report.exitCode();
}

}  // namespace check
