// What the game does with levels the format allows but that make little sense.
#include <gtest/gtest.h>

#include <sstream>

#include "level/level.h"
#include "player/player.h"
#include "support.h"

TEST(UnusualLevels, ALevelWithNoCellsIsPlayedButNeverFinished) {
    for (const char* file : {"0\n0\n\n0 0\nnothing\n", "", "5\n-2\n\n3 1\n\n"}) {
        testconsole::reset();
        Level level;
        Player player;
        std::istringstream in(file);
        level.load(in, player);
        const std::int32_t x = player.x;
        const std::int32_t y = player.y;
        for (int key : {console::keys::kUp, console::keys::kLeft, console::keys::kRight,
                        console::keys::kDown}) {
            player.move(key);
            EXPECT_EQ(level.update(), LevelStatus::Playing) << file;
        }
        if (level.width <= 1 && level.height <= 1) {
            // Both edge tests refuse every step: the player stays where the file put it.
            EXPECT_EQ(player.x, x) << file;
            EXPECT_EQ(player.y, y) << file;
        }
        EXPECT_EQ(text(40, 5, 7), "HP: 100") << file;
    }
}

TEST(UnusualLevels, CodesOutsideTheTileTableActAsFloor) {
    testconsole::reset();
    Level level;
    Player player;
    std::istringstream in(levelFile(5, 5, "0000000000007A90000000000", 2, 2, ""));
    level.load(in, player);
    player.hp = 50;
    player.fg = 8;
    player.bg = 7;
    testconsole::advance(6000);
    level.update();
    EXPECT_EQ(player.hp, 51);  // a rest
    EXPECT_EQ(player.attribute(), 14);
    for (int key : {console::keys::kLeft, console::keys::kRight, console::keys::kRight}) {
        player.move(key);
        EXPECT_EQ(level.update(), LevelStatus::Playing);
    }
    EXPECT_EQ(player.x, 3);  // none of them is solid
}
