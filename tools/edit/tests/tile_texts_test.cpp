// The editor's words for the tiles, which come from the tile table: the palette in both views,
// the tile prompt, the help's tile lines and what a digit without a tile says.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "console/test_console.h"
#include "editor.h"
#include "pressed_keys.h"
#include "support.h"

namespace {

edit::Editor fresh() {
    testconsole::reset();
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(16, 8);
    edit::Editor e("level.txt", std::move(loaded), true);
    e.draw();
    return e;
}

}  // namespace

TEST(TileTexts, ThePlanViewsPaletteAndTheTilePrompt) {
    ScratchDir dir{"labyrinth-tile-texts"};
    edit::Editor e = fresh();
    EXPECT_EQ(row(21), "0 . floor  1 # wall  2 ^ flame  3 = secret  4 E exit  6 + medkit")
        << screenDump();
    press(e, {'t'});
    EXPECT_EQ(row(24), "Tile in use: its digit (0 floor 1 wall 2 flame 3 secret 4 exit 6 medkit)");
    press(e, {'x'});
    EXPECT_EQ(row(24), "t wants a tile's digit: 0 1 2 3 4 6; the tile in use stays wall");
    press(e, {'5'});
    EXPECT_EQ(row(24),
              "5 does nothing: the player mark is no tile the editor puts; ? lists the keys");
}

TEST(TileTexts, TheGameViewsPalette) {
    ScratchDir dir{"labyrinth-tile-texts"};
    edit::Editor e = fresh();
    press(e, {console::keys::kTab});
    const char* names[] = {"0 floor", "1 wall", "2 flame", "3 secret wall", "4 exit", "6 medkit"};
    const char glyphs[] = {'.', '#', '^', '=', 'E', '+'};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(text(38, 3 + i, 2), std::string(1, glyphs[i]) + " ") << screenDump();
        EXPECT_EQ(row(3 + i).substr(40, std::string(names[i]).size()), names[i]);
    }
}

TEST(TileTexts, TheHelpsTileLines) {
    ScratchDir dir{"labyrinth-tile-texts"};
    edit::Editor e = fresh();
    press(e, {'?'});
    // The palette's line, wrapped in the help's first column, and the plan's legend below.
    EXPECT_TRUE(onScreen(" 0 1 2 3 4 6 put floor, wall, flame,")) << screenDump();
    EXPECT_TRUE(onScreen("             secret wall, exit, medkit")) << screenDump();
    EXPECT_TRUE(onScreen("plan: . floor  # wall  ^ flame  = secret wall  E exit  + medkit"));
    EXPECT_TRUE(onScreen("      S start  o x ~ best path  P player mark  ? not a tile"));
}
