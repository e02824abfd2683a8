// Reading a level file into the grid.
#include <new>

#include "console/input_file.h"
#include "level/level.h"
#include "player/player.h"

Caption Level::load(const char* fileName, Player& player) {
    setPlayer(player);
    player.setLevel(*this);
    return readFile(fileName);
}

Caption Level::load(std::istream& in, Player& player) {
    setPlayer(player);
    player.setLevel(*this);
    TextReader reader(in);
    return read(reader);
}

Caption Level::readFile(const char* fileName) {
    console::InputFile file(fileName);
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
    char field[kNumberFieldSize];
    reader.read(field, kNumberFieldSize);
    width = numberField(field);
    reader.read(field, kNumberFieldSize);
    height = numberField(field);

    // The map is one field of (width + 1) × height; only width × height characters can become
    // cells, so no more are kept. A size of 0 or less (or a negative one) makes no cells.
    const std::int64_t mapFieldSize = (std::int64_t{width} + 1) * height;
    std::int64_t cells = width > 0 && height > 0 ? std::int64_t{width} * height : 0;
    std::unique_ptr<char[]> map(new (std::nothrow) char[cells + 1]);
    if (cells > 0) tiles.reset(new (std::nothrow) Tile[cells]);
    if (!map || !tiles) {
        // Too large to hold: read on as usual, but the level gets no cells.
        cells = 0;
        tiles.reset();
        if (!map) map.reset(new char[1]);
    }
    reader.read(map.get(), mapFieldSize, '\n', cells);
    buildTiles(map.get(), reader.lastLength());
    map.reset();

    reader.read(field, kNumberFieldSize, ' ');
    player->x = numberField(field);
    reader.read(field, kNumberFieldSize);
    player->y = numberField(field);
    scrollView();

    Caption caption;
    reader.read(caption.text, kCaptionFieldSize);
    return caption;
}

void Level::buildTiles(const char* map, std::int64_t length) {
    // The map is row after row with nothing between rows, so the cells fill in one straight run:
    // a loop the compiler can keep tight for maps of millions of cells. Cells the map line does
    // not reach stay floor.
    if (tiles) {
        const std::int64_t cells = std::int64_t{width} * height;
        const std::int64_t reached = length < cells ? length : cells;
        for (std::int64_t index = 0; index < reached; ++index) {
            const char c = map[index];
            tiles[index].setType(tileTypeOf(c));
            tiles[index].setSolid(solidCharacter(c));
        }
    }
    for (std::int32_t row = 0; row < height; ++row) console::newline();
}
