// Every row of the tile table against what the game really does with that tile, and the docs that
// must name every tile.
#include "level/tile_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <sstream>
#include <string>

#include "level/level.h"
#include "player/player.h"
#include "support.h"

namespace {

// What a player sees and meets on each tile, written out by hand.
struct Expected {
    std::int32_t code;
    const char* name;
    const char* rows;   // the three glyph rows, joined by |
    const char* attrs;  // the nine cells' attributes, row by row
    bool solid;
    std::int32_t hpAfter;  // after a turn on it from 30 hit points, a rest being due
    std::uint16_t colour;  // the player's attribute after that turn
    LevelStatus status;
    std::int32_t typeAfter;  // the tile's code after that turn
};

constexpr Expected kExpected[] = {
    {Floor, "floor", "   |   |   ", "7,7,7;7,7,7;7,7,7;", false, 31, 14, LevelStatus::Playing,
     Floor},
    {Wall, "wall", "   |   |   ", "119,119,119;119,119,119;119,119,119;", true, 31, 14,
     LevelStatus::Playing, Wall},
    {Flame, "flame", " ^ |^ ^| ^ ", "12,12,12;12,12,12;12,12,12;", false, 25, 14,
     LevelStatus::Playing, Flame},
    {SecretWall, "secret wall", "   |   |   ", "119,119,119;119,119,119;119,119,119;", false, 30,
     120, LevelStatus::Playing, SecretWall},
    {Exit, "exit", "/*\\||*||\\*/", "9,9,9;9,9,9;9,9,9;", false, 31, 14, LevelStatus::Completed,
     Exit},
    {PlayerMark, "player mark", " 0>|<| |' \\", "14,14,14;14,14,14;14,14,14;", false, 31, 14,
     LevelStatus::Playing, PlayerMark},
    {Medkit, "medkit", "   |   |   ", "255,68,255;68,68,68;255,68,255;", false, 80, 14,
     LevelStatus::Playing, Floor},
};

std::string digit(std::int32_t code) {
    return std::string(1, static_cast<char>('0' + code));
}

}  // namespace

TEST(TileTable, HoldsEveryTileOnce) {
    ASSERT_EQ(kTileCount, static_cast<std::int32_t>(std::size(kExpected)))
        << "a tile without a row here, or a row without its tile";
    for (const Expected& e : kExpected) {
        const TileInfo& tile = tileInfo(e.code);
        EXPECT_EQ(tile.code, e.code);
        EXPECT_STREQ(tile.name, e.name);
        EXPECT_EQ(tile.solid, e.solid) << e.name;
    }
    EXPECT_EQ(tileInfo(kTileCount).look, TileLook::Nothing);
    EXPECT_EQ(tileInfo(-1).look, TileLook::Nothing);
    EXPECT_EQ(tileInfo(tileTypeOf('A')).look, TileLook::Nothing);
}

TEST(TileTable, EachTileLooksAsTheGameDrawsIt) {
    for (const Expected& e : kExpected) {
        testconsole::reset();
        Level level;
        Player player;
        // The tile at (0, 0), the player two squares away on floor.
        std::istringstream in(levelFile(3, 3, digit(e.code) + "00000000", 2, 2, ""));
        level.load(in, player);
        level.update();
        EXPECT_EQ(tileRows(0, 0), e.rows) << e.name << "\n" << screenDump();
        EXPECT_EQ(tileAttributes(0, 0), e.attrs) << e.name;
    }
}

TEST(TileTable, EachTileIsSolidAndActsAsTheGamePlaysIt) {
    for (const Expected& e : kExpected) {
        // Solid: the player left of the tile tries to step onto it.
        {
            testconsole::reset();
            Level level;
            Player player;
            std::istringstream in(levelFile(2, 1, "0" + digit(e.code), 0, 0, ""));
            level.load(in, player);
            EXPECT_EQ(level.tileAt(1, 0)->solid(), e.solid) << e.name;
            player.move(console::keys::kRight);
            EXPECT_EQ(player.x, e.solid ? 0 : 1) << e.name;
        }
        // The effect: a turn standing on it, with a rest point due.
        testconsole::reset();
        Level level;
        Player player;
        std::istringstream in(levelFile(2, 1, digit(e.code) + "0", 0, 0, ""));
        level.load(in, player);
        player.hp = 30;
        testconsole::advance(Player::kRestInterval);
        EXPECT_EQ(level.update(), e.status) << e.name;
        EXPECT_EQ(player.hp, e.hpAfter) << e.name;
        EXPECT_EQ(player.attribute(), e.colour) << e.name;
        EXPECT_EQ(level.tileAt(0, 0)->type(), e.typeAfter) << e.name;
    }
}

// Adding a tile means saying so wherever the levels' writers and the fuzzers look.
TEST(TileTable, TheDocsAndTheFuzzDictionaryNameEveryTile) {
    const std::string root = LABYRINTH_SOURCE_DIR;
    const std::string dictionary = readAll(root + "/fuzz/labyrinth.dict");
    const std::string levels = readAll(root + "/docs/levels.md");
    const std::string game = readAll(root + "/man/labyrinth.6.in");
    const std::string editor = readAll(root + "/man/labyrinth-edit.1.in");
    const std::string checker = readAll(root + "/man/labyrinth-check.1.in");
    ASSERT_FALSE(dictionary.empty() || levels.empty() || game.empty() || editor.empty() ||
                 checker.empty());
    // A man page's bold character, then the line that says what it stands for.
    const auto described = [](const std::string& page, char c, const char* name) {
        const std::string bold = std::isalnum(static_cast<unsigned char>(c))
                                     ? std::string(1, c)
                                     : "\\" + std::string(1, c);
        const std::regex pattern("\\n\\.B " + bold + "(\\\\&)?\\n[^\\n]*" + name);
        return std::regex_search(page, pattern);
    };
    for (const TileInfo& tile : kTiles) {
        const std::string code = digit(tile.code);
        EXPECT_NE(dictionary.find("=\"" + code + "\""), std::string::npos) << tile.name;
        EXPECT_NE(levels.find("| " + code + " | " + tile.name + " |"), std::string::npos)
            << "docs/levels.md's table of tiles: " << tile.name;
        EXPECT_TRUE(std::regex_search(
            game, std::regex("\\n\\.TP( \\d+)?\\n" + std::string(tile.name) + "\\n")))
            << "labyrinth(6), its tiles: " << tile.name;
        EXPECT_TRUE(described(editor, tile.map.c, tile.name))
            << "labyrinth-edit(1), the plan's characters: " << tile.name;
        if (tile.planSlot >= 0) {
            EXPECT_TRUE(described(checker, tile.map.c, tile.name))
                << "labyrinth-check(1), --plan: " << tile.name;
        }
    }
}
