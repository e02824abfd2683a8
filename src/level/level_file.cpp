// Reading a level file into the grid.

#include "system/input_file.h"
#include "level/level.h"
#include "level/level_list.h"
#include "level/map_text.h"
#include "level/tile_table.h"
#include "player/player.h"

namespace {

// Its own function, on pointers of its own, so that the compiler keeps the loop tight: the flag
// is a byte, and a byte written through a pointer could otherwise be any variable in reach.
void fillTiles(Tile* tiles, const char* text, std::int64_t count) {
    for (std::int64_t i = 0; i < count; ++i) {
        tiles[i].setType(tileTypeOf(text[i]));
        tiles[i].setSolid(solidCharacter(text[i]));
    }
}

}  // namespace

GridSize readGridSize(TextReader& reader) {
    GridSize size;
    char field[kNumberFieldSize];
    reader.read(field, kNumberFieldSize);
    size.width = numberField(field);
    reader.read(field, kNumberFieldSize);
    size.height = numberField(field);
    return size;
}

Caption Level::load(const std::filesystem::path& folder, const char* fileName, Player& player) {
    setPlayer(player);
    player.setLevel(*this);
    return readFile(inLevelFolder(folder, fileName));
}

Caption Level::load(std::istream& in, Player& player) {
    setPlayer(player);
    player.setLevel(*this);
    TextReader reader(in);
    return read(reader);
}

Caption Level::readFile(const std::filesystem::path& fileName) {
    sys::InputFile file(fileName.string().c_str());
    if (!file.isOpen()) {
        console::write(kFileDidNotOpen);
        console::pause();
        TextReader nothing;
        return read(nothing);
    }
    TextReader reader(file.stream());
    return read(reader);
}

Caption Level::read(TextReader& reader) {
    const GridSize size = readGridSize(reader);
    width = size.width;
    height = size.height;

    // The map is one field of (width + 1) × height; only width × height characters can become
    // cells, so no more are kept, and the buffer grows only with what the line holds: a header
    // of 9999 × 9999 over a short line costs what the line costs. A size of 0 or less (or a
    // negative one) makes no cells.
    const std::int64_t mapFieldSize = (std::int64_t{width} + 1) * height;
    const std::int64_t cells = hasCells() ? std::int64_t{width} * height : 0;
    {
        MapText map(cells);
        char* at = nullptr;
        char* end = nullptr;
        reader.readEach(mapFieldSize, '\n', cells, [&](char c) {
            if (at == end) {
                const MapText::Writer next = map.nextBlock({at, end});
                at = next.at;
                end = next.end;
            }
            *at++ = c;
        });
        map.finish({at, end});
        buildTiles(map);
    }

    char field[kNumberFieldSize];
    reader.read(field, kNumberFieldSize, ' ');
    player->x = numberField(field);
    reader.read(field, kNumberFieldSize);
    player->y = numberField(field);
    scrollView();

    Caption caption;
    reader.read(caption.text, kCaptionFieldSize);
    return caption;
}

void Level::buildTiles(const MapText& map) {
    // The map is row after row with nothing between rows, so the cells fill in one straight run:
    // a loop the compiler can keep tight for maps of millions of cells. Only the cells the line
    // reaches are held; those after it are floor (tileAt).
    tiles.reset();
    tileCount = 0;
    if (hasCells() && map.size() > 0) {
        tileCount = map.size();  // the reader keeps no more than width × height
        tiles.reset(new Tile[tileCount]);
        std::int64_t first = 0;
        map.forEachBlock([&](const char* text, std::int64_t count) {
            fillTiles(tiles.get() + first, text, count);
            first += count;
        });
    }
    for (std::int32_t row = 0; row < height; ++row) console::newline();
}
