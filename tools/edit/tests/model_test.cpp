// The model's edits and their history, without a screen.
#include "model.h"

#include <gtest/gtest.h>

#include "level/tile.h"

namespace {

using edit::Model;
using edit::Rect;

// The grid as text, one row a line, one digit a cell.
std::string picture(const Model& m) {
    std::string out;
    for (std::int32_t y = 0; y < m.height(); ++y) {
        for (std::int32_t x = 0; x < m.width(); ++x) out += static_cast<char>('0' + m.type(x, y));
        out += '\n';
    }
    return out;
}

Model blank(std::int32_t w, std::int32_t h) {
    check::Grid g;
    g.width = w;
    g.height = h;
    g.types.assign(static_cast<std::size_t>(w) * h, Floor);
    return Model(g);
}

TEST(Model, FreshLevelIsAWalledRoomWithStartAndExit) {
    const Model m = Model::fresh(16, 8);
    EXPECT_EQ(picture(m),
              "1111111111111111\n"
              "1000000000000001\n"
              "1000000000000001\n"
              "1000000000000001\n"
              "1000000000000001\n"
              "1000000000000001\n"
              "1000000000000041\n"
              "1111111111111111\n");
    EXPECT_EQ(m.start(), (check::Square{1, 1}));
    EXPECT_FALSE(m.modified());
}

TEST(Model, RectangleFillAndOutlineFromEitherCorner) {
    Model m = blank(5, 4);
    EXPECT_TRUE(m.outline(Rect::spanning({3, 2}, {1, 0}), Wall));
    EXPECT_EQ(picture(m), "01110\n01010\n01110\n00000\n");
    EXPECT_TRUE(m.fill(Rect::spanning({2, 3}, {4, 1}), Flame));
    EXPECT_EQ(picture(m), "01110\n01222\n01222\n00222\n");
    // A rectangle reaching past the grid is cut to it; the outline keeps only its inside edges.
    EXPECT_TRUE(m.outline(Rect{-1, -1, 1, 1}, Exit));
    EXPECT_EQ(picture(m), "04110\n44222\n01222\n00222\n");
}

TEST(Model, FloodFillTakesTheRegionOfLikeTilesOnly) {
    Model m = blank(5, 3);
    m.fill(Rect{2, 0, 2, 2}, Wall);  // a wall cuts the room in two
    m.set(0, 2, Flame);
    EXPECT_TRUE(m.floodFill(0, 0, Medkit));
    EXPECT_EQ(picture(m), "66100\n66100\n26100\n");
    EXPECT_FALSE(m.floodFill(0, 0, Medkit)) << "filling with the same tile changes nothing";
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(picture(m), "00100\n00100\n20100\n");
}

TEST(Model, FloodFillOfAHugeRegionDoesNotOverflowTheStack) {
    Model m = blank(2000, 2000);
    EXPECT_TRUE(m.floodFill(1000, 1000, Flame));
    EXPECT_EQ(m.type(0, 0), Flame);
    EXPECT_EQ(m.type(1999, 1999), Flame);
}

TEST(Model, CopyCutAndPasteCutAtTheGridEdge) {
    Model m = blank(5, 3);
    m.set(0, 0, Wall);
    m.set(1, 1, Exit);
    const edit::Clip clip = m.copy(Rect{0, 0, 1, 1});
    ASSERT_EQ(clip.width, 2);
    EXPECT_TRUE(m.paste(clip, 3, 0));
    EXPECT_EQ(picture(m), "10010\n04004\n00000\n");
    EXPECT_TRUE(m.paste(clip, 4, 2));  // only the top-left tile fits
    EXPECT_EQ(picture(m), "10010\n04004\n00001\n");
    EXPECT_FALSE(m.paste(edit::Clip{}, 0, 0));
}

TEST(Model, UndoAndRedoEveryKindOfChangeBackToTheOpenedLevel) {
    Model m = Model::fresh(6, 4);
    const std::string opened = picture(m);
    m.set(2, 1, Flame);
    m.setStart(3, 2);
    m.setCaption("Hot");
    m.resize(3, 5);
    m.fill(Rect{0, 0, 2, 4}, Medkit);
    EXPECT_TRUE(m.modified());
    const std::string last = picture(m);
    int steps = 0;
    while (m.undo()) ++steps;
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(picture(m), opened);
    EXPECT_EQ(m.start(), (check::Square{1, 1}));
    EXPECT_EQ(m.caption(), "");
    EXPECT_FALSE(m.modified()) << "undone back to the level as opened";
    while (m.redo()) --steps;
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(picture(m), last);
    EXPECT_EQ(m.width(), 3);
    EXPECT_EQ(m.start(), (check::Square{3, 2}));
    EXPECT_EQ(m.caption(), "Hot");
    // A new change after an undo drops the redo branch.
    m.undo();
    m.set(0, 0, Floor);
    EXPECT_FALSE(m.canRedo());
}

TEST(Model, AStrokeIsOneStepAndAChangeOfNothingIsNone) {
    Model m = blank(6, 1);
    m.beginStroke();
    for (std::int32_t x = 0; x < 6; ++x) m.set(x, 0, Wall);
    m.endStroke();
    EXPECT_EQ(m.historySize(), 1u);
    EXPECT_FALSE(m.set(0, 0, Wall));
    EXPECT_FALSE(m.setStart(0, 0));
    EXPECT_FALSE(m.set(9, 0, Wall)) << "outside the grid";
    EXPECT_EQ(m.historySize(), 1u);
    m.undo();
    EXPECT_EQ(picture(m), "000000\n");
}

TEST(Model, ResizeKeepsTheTopLeftAndRefusesImpossibleSizes) {
    Model m = blank(3, 2);
    m.set(2, 1, Exit);
    EXPECT_TRUE(m.resize(4, 3));
    EXPECT_EQ(picture(m), "0000\n0040\n0000\n");
    EXPECT_TRUE(m.resize(2, 2));
    EXPECT_EQ(picture(m), "00\n00\n");
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {10000, 1}, {-3, 4}, {2001, 2000}})
        EXPECT_FALSE(m.resize(w, h)) << w << " x " << h;
    m.undo();
    m.undo();
    EXPECT_EQ(picture(m), "000\n004\n");
}

TEST(Model, CaptionIsCutAsTheGameCutsIt) {
    Model m = blank(2, 2);
    m.setCaption(std::string(70, 'c'));
    EXPECT_EQ(m.caption(), std::string(58, 'c'));
    m.setCaption(std::string("ab\0cd", 5));
    EXPECT_EQ(m.caption(), "ab");
}

TEST(Model, StartGoesOnlyOntoTheGrid) {
    Model m = blank(4, 4);
    EXPECT_TRUE(m.setStart(3, 0));
    EXPECT_FALSE(m.setStart(4, 0));
    EXPECT_EQ(m.start(), (check::Square{3, 0}));
}

}  // namespace

namespace {

TEST(Model, ALevelWithoutRoomForItsMapTakesNoCaption) {
    check::Grid g;
    g.width = 0;
    g.height = 0;
    Model m(g);
    EXPECT_FALSE(m.setCaption("lost on reading"));
    EXPECT_EQ(m.caption(), "");
    EXPECT_TRUE(m.resize(3, 2));
    EXPECT_TRUE(m.setCaption("kept"));
}

}  // namespace
