// A level: its grid of tiles read from the level file, the viewport, the link to the player, the
// flame and wall sprites, the flame animation clock and the level's status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>

#include "console/console.h"
#include "console/screen.h"
#include "level/sprites.h"
#include "level/text_reader.h"
#include "level/tile.h"

class MapText;
class Player;

enum class LevelStatus : std::int32_t { Dead = 0, Playing = 1, Completed = 2 };

// Field sizes of the level file; each stores one character less than its size.
inline constexpr int kNumberFieldSize = 5;
inline constexpr int kCaptionFieldSize = 59;

// The grid's size as a level file gives it: its first two number fields, read as the game reads
// them. Tools read it to refuse a grid too large before the map is read.
struct GridSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
GridSize readGridSize(TextReader& reader);

// What the game shows when a level list or a level file does not open.
inline constexpr const char* kFileDidNotOpen = "\nFile didn't open\n";

// The caption a level load returns: at most 58 characters and a terminating zero.
struct Caption {
    char text[kCaptionFieldSize] = {};
};

// The view is 12 × 8 tiles on a new level; a recentre makes it 11 × 7 around the player.
inline constexpr std::int32_t kViewColumns = 12;
inline constexpr std::int32_t kViewRows = 8;
inline constexpr int kTileSize = 3;  // every tile is 3 × 3 console cells

inline constexpr std::uint32_t kFlameInterval = 1000;  // ms between flame frames

// The hit-point line.
inline constexpr console::COORD kHpPosition{40, 5};
inline constexpr std::uint16_t kTextAttribute = 14;  // yellow on black

class Level {
public:
    Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Links level and player, reads the level file of that name in the level folder (empty: the
    // working directory), places the player on the start square and scrolls the viewport. A file
    // that does not open shows "File didn't open" and a pause, then gives a level with no cells.
    Caption load(const std::filesystem::path& folder, const char* fileName, Player& player);
    // The same from an open stream, read as the file would be.
    Caption load(std::istream& in, Player& player);

    void setPlayer(Player& player) { this->player = &player; }

    // Holds the rectangle from (left, top) to (right, bottom), inclusive, of another grid of tile
    // codes (row by row, gridWidth wide) as this level's whole grid, each cell as a load makes
    // it from the same code: a tool draws a window of a huge map with the game's drawing at the
    // cost of the window. An empty rectangle leaves no cells.
    void holdWindow(const std::int32_t* types, std::int32_t gridWidth, std::int32_t left,
                    std::int32_t top, std::int32_t right, std::int32_t bottom);

    // The cell at (col, row), or nullptr for a square outside the grid. A cell the map line did
    // not reach is open floor.
    const Tile* tileAt(std::int32_t col, std::int32_t row) const;
    // True when the grid has a cell at all: width and height above 0.
    bool hasCells() const { return width > 0 && height > 0; }
    // Frees the grid once the game has moved on: the level has no cells from then on.
    void unload();
    // Squares outside the grid are open floor.
    bool isSolid(std::int32_t col, std::int32_t row) const;
    // Moves the viewport after the player.
    void scrollView();

    // One turn on the level's side: clear, draw (the tile under the player acts on it), the
    // hit-point line, and the level's status.
    LevelStatus update();
    // The view on the screen given, the tile under the player acting first: the game's turn
    // draws on the console's screen, a tool on a screen of its own.
    void draw(console::Screen& screen);
    void applyTileEffect();

    std::int32_t width = 0;
    std::int32_t height = 0;
    console::COORD cursor{0, 0};
    Player* player = nullptr;
    std::int32_t viewLeft = 0;
    std::int32_t viewRight = kViewColumns - 1;
    std::int32_t viewTop = 0;
    std::int32_t viewBottom = kViewRows - 1;
    // Zero for both: the first drawn turn shows flames (frame 0, or 1 once a second has passed).
    std::int32_t clock = 0;
    std::uint32_t clockTick = 0;
    FlameSprite flameSprite;
    WallSprite wallSprite;
    // The grid, row by row: the cell at a given column and row is element row × width + column.
    // Only the cells the map line gives are held, tileCount of them from the first; every cell
    // after them is floor, so a level takes memory by its file, not by its header.
    std::unique_ptr<Tile[]> tiles;
    std::int64_t tileCount = 0;
    LevelStatus status = LevelStatus::Playing;

private:
    Tile* heldTile(std::int32_t col, std::int32_t row);
    Caption readFile(const std::filesystem::path& file);
    Caption read(TextReader& reader);
    void buildTiles(const MapText& map);
    void recentre(std::int32_t x, std::int32_t y);
    void drawTile(console::Screen& screen, std::int32_t code);
};
