// The level file reader: any bytes are loaded as a level file through the same reading code the
// game uses, and the loaded level must be one the rest of the game can use safely.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "console/test_console.h"
#include "fuzz_input.h"
#include "level/level.h"
#include "player/player.h"

namespace {

// Every cell of a small grid; of a large one the first and last rows and columns, where an
// indexing fault would show first, so that a large level costs little more than a small one.
constexpr std::int32_t kEdge = 64;

bool checked(std::int32_t index, std::int32_t count) {
    return count <= 2 * kEdge || index < kEdge || index >= count - kEdge;
}

void checkGrid(const Level& level) {
    if (!level.hasCells()) {
        FUZZ_CHECK(!level.tiles && level.tileCount == 0);
        return;
    }
    // Never more cells held than the grid has; a level holds only what its map line gave.
    FUZZ_CHECK(level.tileCount <= std::int64_t{level.width} * level.height);
    FUZZ_CHECK((level.tileCount > 0) == (level.tiles != nullptr));
    for (std::int32_t row = 0; row < level.height; ++row) {
        if (!checked(row, level.height)) continue;
        for (std::int32_t col = 0; col < level.width; ++col) {
            if (!checked(col, level.width)) continue;
            const Tile* tile = level.tileAt(col, row);
            const std::int64_t index = std::int64_t{row} * level.width + col;
            if (index < level.tileCount)
                FUZZ_CHECK(tile == &level.tiles[index]);
            else
                FUZZ_CHECK(tile != nullptr && tile->type() == Floor && !tile->solid());
            // Only the digit 1 makes a wall; every cell's code is a signed byte minus '0'.
            FUZZ_CHECK(tile->solid() == (tile->type() == Wall));
            FUZZ_CHECK(tile->type() >= -128 - '0' && tile->type() <= 127 - '0');
        }
    }
}

void checkOutsideIsOpen(const Level& level) {
    const std::int32_t w = level.width;
    const std::int32_t h = level.height;
    const std::int32_t outside[][2] = {{-1, 0}, {0, -1}, {w, 0}, {0, h}, {w, h}, {-1, -1}};
    for (const auto& square : outside) {
        FUZZ_CHECK(level.tileAt(square[0], square[1]) == nullptr);
        FUZZ_CHECK(!level.isSolid(square[0], square[1]));
    }
    if (!level.hasCells()) FUZZ_CHECK(level.tileAt(0, 0) == nullptr);
}

void checkViewport(const Level& level, const Player& player) {
    // After a scroll the player stands at least two squares inside every edge of the view.
    FUZZ_CHECK(player.x >= level.viewLeft + 2 && player.x <= level.viewRight - 2);
    FUZZ_CHECK(player.y >= level.viewTop + 2 && player.y <= level.viewBottom - 2);
    const std::int32_t columns = level.viewRight - level.viewLeft + 1;
    const std::int32_t rows = level.viewBottom - level.viewTop + 1;
    FUZZ_CHECK((columns == kViewColumns || columns == kViewColumns - 1));
    FUZZ_CHECK((rows == kViewRows || rows == kViewRows - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    if (fuzz::tooManyRows(file)) return -1;
    testconsole::reset();
    std::istringstream in{std::string(file)};
    Player player;
    Level level;
    const Caption caption = level.load(in, player);

    FUZZ_CHECK(std::memchr(caption.text, '\0', sizeof caption.text) != nullptr);
    FUZZ_CHECK(level.player == &player && player.level == &level);
    // Four characters at most, so a number field lies within -999 ... 9999.
    for (std::int32_t value : {level.width, level.height, player.x, player.y})
        FUZZ_CHECK(value >= -999 && value <= 9999);
    checkGrid(level);
    checkOutsideIsOpen(level);
    checkViewport(level, player);
    const console::COORD cursor = testconsole::screen().cursor();
    FUZZ_CHECK(cursor.X >= 0 && cursor.X < console::kColumns);
    FUZZ_CHECK(cursor.Y >= 0 && cursor.Y < console::kRows);
    return 0;
}
