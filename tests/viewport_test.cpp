/*
 * Checks which columns and rows a level shows as its player moves. Each test attaches a Player to
 * a Level, sets the position directly and calls scrollView(), then compares the four view limits,
 * both ends included. The view is kept in the Level between calls, so the order of positions
 * matters: a walk shifts the view left by earlier steps.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "level/level.h"
#include "player/player.h"
#include "support.h"

namespace {

struct View {
    std::int32_t left, right, top, bottom;
    friend bool operator==(const View&, const View&) = default;
};

View viewOf(const Level& level) {
    return {level.viewLeft, level.viewRight, level.viewTop, level.viewBottom};
}

std::ostream& operator<<(std::ostream& out, const View& v) {
    return out << "columns " << v.left << ".." << v.right << ", rows " << v.top << ".." << v.bottom;
}

}  // namespace

TEST(Viewport, ANewLevelCoversTwelveByEight) {
    Level level;
    EXPECT_EQ(viewOf(level), (View{0, 11, 0, 7}));
}

TEST(Viewport, StartSquares) {
    const struct {
        std::int32_t x, y;
        View view;
    } cases[] = {
        {3, 3, {0, 11, 0, 7}},     {1, 1, {-1, 10, -1, 6}},  {0, 0, {-6, 4, -3, 3}},
        {20, 10, {16, 26, 7, 13}}, {1, 20, {-4, 6, 18, 24}}, {9, 5, {0, 11, 0, 7}},
        {10, 3, {1, 12, 0, 7}},
    };
    for (const auto& c : cases) {
        Level level;
        Player player;
        level.setPlayer(player);
        player.x = c.x;
        player.y = c.y;
        level.scrollView();
        EXPECT_EQ(viewOf(level), c.view) << "start " << c.x << "," << c.y;
        level.scrollView();  // a second run without a move changes nothing
        EXPECT_EQ(viewOf(level), c.view) << "again " << c.x << "," << c.y;
    }
}

TEST(Viewport, WalkingFollowsThePlayerOneSquareAtATime) {
    Level level;
    Player player;
    level.setPlayer(player);
    player.y = 3;
    for (std::int32_t x = 3; x <= 9; ++x) {
        player.x = x;
        level.scrollView();
        EXPECT_EQ(viewOf(level), (View{0, 11, 0, 7})) << x;
    }
    // From x = 10 on, the right limit stays two columns ahead: 10 gives 1..12, where 9 still
    // fitted 0..11.
    for (std::int32_t x = 10; x <= 14; ++x) {
        player.x = x;
        level.scrollView();
        EXPECT_EQ(viewOf(level), (View{x - 9, x + 2, 0, 7})) << x;
    }

    // The first level's view has moved on to 5..16, so the walk back needs a new Level that starts
    // at 0..11.
    Level back;
    back.setPlayer(player);
    for (std::int32_t x = 5; x >= 2; --x) {
        player.x = x;
        back.scrollView();
        EXPECT_EQ(viewOf(back), (View{0, 11, 0, 7})) << x;
    }
    // Two columns are kept on the left as well, even past the map's edge: x = 1 gives -1, and x =
    // 0 gives -2.
    player.x = 1;
    back.scrollView();
    EXPECT_EQ(viewOf(back), (View{-1, 10, 0, 7}));
    player.x = 0;
    back.scrollView();
    EXPECT_EQ(viewOf(back), (View{-2, 9, 0, 7}));
}
