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

// An all-floor level whose start is 0, 0. It has no walls or exit, so the expected pictures show
// just what a test drew.
Model blank(std::int32_t w, std::int32_t h) {
    check::Grid g;
    g.width = w;
    g.height = h;
    // The cast comes first so that the product is worked out in size_t rather than in 32 bits.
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
    // Start and exit sit in opposite inner corners: the start at 1, 1 and the exit at width - 2,
    // height - 2, here 14, 6.
    EXPECT_EQ(m.start(), (check::Square{1, 1}));
    EXPECT_FALSE(m.modified());
}

TEST(Model, RectangleFillAndOutlineFromEitherCorner) {
    Model m = blank(5, 4);
    // spanning puts the corners in order, giving columns 1 to 3 and rows 0 to 2, both ends
    // included. The outline is then a ring around the single floor cell at 2, 1.
    EXPECT_TRUE(m.outline(Rect::spanning({3, 2}, {1, 0}), Wall));
    EXPECT_EQ(picture(m), "01110\n01010\n01110\n00000\n");
    EXPECT_TRUE(m.fill(Rect::spanning({2, 3}, {4, 1}), Flame));
    EXPECT_EQ(picture(m), "01110\n01222\n01222\n00222\n");
    // A rectangle reaching past the grid is cut to it; the outline keeps only its inside edges.
    EXPECT_TRUE(m.outline(Rect{-1, -1, 1, 1}, Exit));
    // The top and left sides lie at -1, off the grid. Only the right side at x 1 and the bottom
    // side at y 1 are drawn, and 0, 0 counts as inside the ring and stays floor.
    EXPECT_EQ(picture(m), "04110\n44222\n01222\n00222\n");
}

TEST(Model, FloodFillTakesTheRegionOfLikeTilesOnly) {
    Model m = blank(5, 3);
    m.fill(Rect{2, 0, 2, 2}, Wall);  // a wall cuts the room in two
    m.set(0, 2, Flame);
    EXPECT_TRUE(m.floodFill(0, 0, Medkit));
    // The fill goes around the flame at 0, 2 and reaches 1, 2 through 1, 1. The floor right of the
    // wall is like the start cell but not joined to it, so it stays.
    EXPECT_EQ(picture(m), "66100\n66100\n26100\n");
    EXPECT_FALSE(m.floodFill(0, 0, Medkit)) << "filling with the same tile changes nothing";
    // The refused fill recorded no step, so this undo takes back the first fill.
    EXPECT_TRUE(m.undo());
    EXPECT_EQ(picture(m), "00100\n00100\n20100\n");
}

TEST(Model, FloodFillOfAHugeRegionDoesNotOverflowTheStack) {
    // Four million cells, the most a model may have. A fill that called itself for each neighbour
    // could need a stack frame for nearly every one of them.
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
    // The clip holds Wall, Floor, Floor, Exit row by row, so its exit lands at 4, 1. The 4 at 1, 1
    // is the one copied from.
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
    // Narrowing to three columns leaves the start at x 3, past the new edge. Resizing does not
    // move it, and the check after the redos expects it still at 3, 2.
    m.resize(3, 5);
    m.fill(Rect{0, 0, 2, 4}, Medkit);
    EXPECT_TRUE(m.modified());
    const std::string last = picture(m);
    int steps = 0;
    while (m.undo()) ++steps;
    // Five calls made five steps: tile, start, caption, size and fill share one history and are
    // undone in reverse order.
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
    // Undoing the fill brings back the wall at 0, 0, so setting floor there is a real change.
    // Setting a tile to the type it already has would keep the redo branch.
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
    // A blank model already starts at 0, 0, so this changes nothing and adds no step.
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
    // Cuts off the column holding the exit. The step must keep the lost tiles, since the two undos
    // at the end expect the exit back at 2, 1.
    EXPECT_TRUE(m.resize(2, 2));
    EXPECT_EQ(picture(m), "00\n00\n");
    // A side of 0 or less, a side over 9999, and 2001 x 2000 = 4,002,000 cells are each refused.
    // None may add a step, or the undos below would stop short of the first size.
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
    // The length is passed so that the string really holds the NUL and what follows it. The
    // caption ends at the NUL.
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
    // A model without cells can still be resized into one with cells, and from then on it takes a
    // caption.
    EXPECT_TRUE(m.resize(3, 2));
    EXPECT_TRUE(m.setCaption("kept"));
}

}  // namespace

namespace {

// Histories: each case a list of edits and undos, then what the level is after undoing all.
TEST(ModelHistory, UndoAndRedoWalkTheHistoryAsItWasMade) {
    struct Case {
        const char* name;
        void (*edits)(Model&);
        const char* now;        // after the edits
        const char* undoneAll;  // after undoing every step left
        bool canRedo;
    } cases[] = {
        {"a new change after an undo drops the redo branch",
         [](Model& m) {
             m.set(0, 0, Wall);
             m.set(1, 0, Flame);
             m.undo();
             m.set(2, 0, Exit);
         },
         "1040\n", "0000\n", false},
        {"a new change after an undo: one undo takes back only that change",
         [](Model& m) {
             m.set(0, 0, Wall);
             m.set(1, 0, Flame);
             m.undo();
             // The flame was undone before this, so the history is now wall, exit. The undo below
             // takes back the exit alone, which then can be redone.
             m.set(2, 0, Exit);
             m.undo();
         },
         "1000\n", "0000\n", true},
        {"a stroke that sets a cell twice undoes to the type before the stroke",
         [](Model& m) {
             m.set(1, 0, Medkit);
             m.beginStroke();
             // Two sets of one cell within a stroke must keep the first old type. Undoing has to
             // give Floor at 0, 0, not the Wall that stood there before the second set.
             m.set(0, 0, Wall);
             m.set(0, 0, Flame);
             m.set(1, 0, Wall);
             m.set(1, 0, Exit);
             m.endStroke();
         },
         "2400\n", "0000\n", false},
        {"a stroke that sets a cell back to its type records nothing for it",
         [](Model& m) {
             m.beginStroke();
             m.set(0, 0, Wall);
             m.set(0, 0, Floor);
             m.endStroke();
         },
         "0000\n", "0000\n", false},
        {"redo after undo replays the same change",
         [](Model& m) {
             m.fill(Rect{1, 0, 3, 0}, Flame);
             m.undo();
             m.redo();
         },
         "0222\n", "0000\n", false},
        {"redo replays a paste of different tiles side by side",
         [](Model& m) {
             // The step covers one wall followed by two flames, so a redo that replayed a single
             // type for the whole step would not give 0122.
             m.paste(edit::Clip{3, 1, {Wall, Flame, Flame}}, 1, 0);
             m.undo();
             m.redo();
         },
         "0122\n", "0000\n", false},
        {"undo then a change of nothing keeps the redo branch",
         [](Model& m) {
             m.set(3, 0, Exit);
             m.undo();
             m.set(0, 0, Floor);
         },
         "0000\n", "0000\n", true},
    };
    for (const Case& c : cases) {
        Model m = blank(4, 1);
        c.edits(m);
        EXPECT_EQ(picture(m), c.now) << c.name;
        EXPECT_EQ(m.canRedo(), c.canRedo) << c.name;
        // Each case starts from an all-floor level and edits only tiles, so the level is modified
        // exactly when its picture differs from that floor.
        EXPECT_EQ(m.modified(), picture(m) != "0000\n") << c.name;
        while (m.undo()) {
        }
        EXPECT_EQ(picture(m), c.undoneAll) << c.name;
        EXPECT_FALSE(m.modified()) << c.name;
    }
    // The second undo after the new change would, with the old branch kept, undo the flame.
    Model m = blank(4, 1);
    m.set(0, 0, Wall);
    m.set(1, 0, Flame);
    m.undo();
    m.set(2, 0, Exit);
    ASSERT_TRUE(m.undo());
    ASSERT_TRUE(m.undo());
    EXPECT_FALSE(m.undo());
    // Both steps are undone by now and still counted: historySize includes the steps that can be
    // redone.
    EXPECT_EQ(m.historySize(), 2u);
}

// At the grid's edges: pastes and fills that reach past any side are cut there.
TEST(ModelHistory, EditsAtTheEdgesOfTheGridStayInside) {
    struct Case {
        std::int32_t x, y;
        const char* after;
    } cases[] = {
        {2, 2, "000\n000\n001\n"},  // the bottom right corner: one cell of the clip
        {0, 2, "000\n000\n120\n"},  // the bottom row: the clip's second row is cut
        {2, 0, "001\n002\n000\n"},  // the right column
        {0, 0, "120\n210\n000\n"},
    };
    // Rows 12 and 21, so every cut leaves a different picture and shows which part of the clip was
    // kept.
    edit::Clip clip{2, 2, {Wall, Flame, Flame, Wall}};
    for (const Case& c : cases) {
        Model m = blank(3, 3);
        EXPECT_TRUE(m.paste(clip, c.x, c.y));
        EXPECT_EQ(picture(m), c.after) << c.x << ", " << c.y;
        m.undo();
        EXPECT_EQ(picture(m), "000\n000\n000\n");
    }
    Model m = blank(3, 3);
    // At x 3 of a grid 3 wide no cell of the clip lands, so the paste reports no change.
    EXPECT_FALSE(m.paste(clip, 3, 0)) << "the cursor is never outside";
    EXPECT_FALSE(m.paste(clip, 0, 3));
    EXPECT_TRUE(m.fill(Rect{-5, 1, 9, 9}, Wall));
    EXPECT_EQ(picture(m), "000\n111\n111\n");
    // Only the left side, at x 1, crosses the grid; the top is at -1 and the right and bottom
    // sides are at 5.
    EXPECT_TRUE(m.outline(Rect{1, -1, 5, 5}, Exit));
    EXPECT_EQ(picture(m), "040\n141\n141\n") << "the outline's sides beyond the grid are not drawn";
}

TEST(ModelHistory, TheSizeLimitIsExactlyTheCellsTheCheckerTakes) {
    struct Case {
        std::int32_t w, h;
        bool ok;
    } cases[] = {
        {2000, 2000, true},  {4000, 1000, true},  {9999, 400, true},   {2001, 2000, false},
        {9999, 401, false},  {10000, 1, false},   {1, 9999, true},     {1, 10000, false},
        {1, 1, true},        {0, 1, false},       {1, -1, false},
    };
    // Two limits apply together, 9999 a side and 4,000,000 cells: 9999 x 400 is 3,999,600 and
    // passes, 9999 x 401 is 4,009,599 and does not.
    for (const Case& c : cases) {
        Model m = blank(2, 2);
        EXPECT_EQ(m.resize(c.w, c.h), c.ok) << c.w << " x " << c.h;
        if (c.ok) {
            EXPECT_EQ(std::int64_t{m.width()} * m.height(), std::int64_t{c.w} * c.h);
        }
    }
    EXPECT_EQ(edit::kMaxCells, 4'000'000);
}

// A step keeps what it changed, not the cells it passed: a flood fill of a big empty level costs
// a few bytes a row.
TEST(ModelHistory, AStepCostsNearWhatItChanged) {
    Model m = Model::fresh(1000, 1000);
    const std::size_t before = m.historyBytes();
    ASSERT_TRUE(m.floodFill(1, 1, Flame));
    const std::size_t cells = 998u * 998u - 1;  // all but the walls and the exit
    // cells is 996,003, so the bound is 19,920 bytes, about 20 for each of the 998 rows filled.
    EXPECT_LE(m.historyBytes() - before, 2 * cells / 100) << "well under 2 bytes a cell";
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(m.type(1, 1), Floor);
    EXPECT_EQ(m.type(998, 998), Exit);
    ASSERT_TRUE(m.redo());
    EXPECT_EQ(m.grid().count(Flame), static_cast<int>(cells));
    // A paste of mixed tiles: a run a cell at worst.
    Model p = blank(100, 100);
    edit::Clip mixed{100, 100, {}};
    // The width is even, so every row begins with a wall and no two neighbours in a row are alike,
    // which leaves nothing to join into longer runs.
    for (int i = 0; i < 100 * 100; ++i) mixed.types.push_back(i % 2 == 0 ? Wall : Flame);
    ASSERT_TRUE(p.paste(mixed, 0, 0));
    EXPECT_LE(p.historyBytes(), 100u * 100u * 16u + 1024u);
}

TEST(ModelHistory, TheHistoryIsBoundedByDroppingItsOldestSteps) {
    Model m = blank(100, 1);
    m.setHistoryBudget(2000);
    for (std::int32_t x = 0; x < 100; ++x) m.set(x, 0, Wall);
    EXPECT_LE(m.historyBytes(), 2000u);
    // Gives the number of steps dropped since it was last asked and sets it back to zero, as the
    // second call shows.
    const std::size_t dropped = m.takeDropped();
    EXPECT_GT(dropped, 0u);
    EXPECT_EQ(m.takeDropped(), 0u) << "said once";
    EXPECT_EQ(m.historySize() + dropped, 100u);
    while (m.undo()) {
    }
    EXPECT_TRUE(m.modified()) << "the opened level is out of reach: the level is not it";
    // The wall at 0, 0 came from the oldest step, which was dropped, so it can no longer be
    // undone. The one at 99, 0 came from the newest and is gone.
    EXPECT_EQ(m.type(0, 0), Wall);
    EXPECT_EQ(m.type(99, 0), Floor);
    // One step over the budget on its own is kept: it is the one to undo.
    Model big = blank(100, 1);
    big.setHistoryBudget(10);
    EXPECT_TRUE(big.set(0, 0, Wall));
    EXPECT_TRUE(big.undo());
}

}  // namespace

namespace {

// Mirrors and turns of copies that are not square, so that a width taken for a height shows.
TEST(ModelClip, MirrorsAndTurnsOfCopiesWiderOrTallerThanTheyAreLong) {
    // Cells named by their digit; each clip's rows top to bottom.
    const auto clip = [](std::int32_t w, std::int32_t h, std::vector<std::int32_t> types) {
        return edit::Clip{w, h, std::move(types)};
    };
    const edit::Clip wide = clip(3, 2, {1, 2, 3, 4, 5, 6});  // 123 / 456
    const edit::Clip tall = clip(2, 3, {1, 2, 3, 4, 5, 6});  // 12 / 34 / 56
    struct Case {
        const char* what;
        edit::Clip got, want;
    } cases[] = {
        {"wide, top to bottom", edit::mirroredTopBottom(wide), clip(3, 2, {4, 5, 6, 1, 2, 3})},
        {"tall, top to bottom", edit::mirroredTopBottom(tall), clip(2, 3, {5, 6, 3, 4, 1, 2})},
        {"wide, left to right", edit::mirroredLeftRight(wide), clip(3, 2, {3, 2, 1, 6, 5, 4})},
        {"tall, left to right", edit::mirroredLeftRight(tall), clip(2, 3, {2, 1, 4, 3, 6, 5})},
        {"wide, turned", edit::turnedClockwise(wide), clip(2, 3, {4, 1, 5, 2, 6, 3})},
        {"tall, turned", edit::turnedClockwise(tall), clip(3, 2, {5, 3, 1, 6, 4, 2})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got.width, c.want.width) << c.what;
        EXPECT_EQ(c.got.height, c.want.height) << c.what;
        EXPECT_EQ(c.got.types, c.want.types) << c.what;
    }
}

// A moved start square comes back on undo and goes again on redo, alone or with other changes
// in the history around it.
TEST(ModelHistory, UndoPutsAMovedStartSquareBack) {
    Model m = Model::fresh(8, 5);
    ASSERT_EQ(m.start(), (check::Square{1, 1}));
    m.set(3, 3, Flame);
    ASSERT_TRUE(m.setStart(5, 2));
    m.set(2, 2, Wall);
    ASSERT_TRUE(m.setStart(6, 3));
    const check::Square expected[] = {{6, 3}, {5, 2}, {5, 2}, {1, 1}, {1, 1}};
    for (std::size_t undone = 1; undone < std::size(expected); ++undone) {
        ASSERT_TRUE(m.undo());
        EXPECT_EQ(m.start(), expected[undone]) << undone << " undone";
    }
    for (std::size_t undone = std::size(expected) - 1; undone-- > 0;) {
        ASSERT_TRUE(m.redo());
        EXPECT_EQ(m.start(), expected[undone]) << undone << " undone after redoing";
    }
}

// A level read with a side of 0 or less keeps the sizes it was read with (they decide whether the
// file can hold a caption) and has no cells; a resize of it and every undo and redo after it
// give back exactly those sizes and no cells, or the new size all floor.
TEST(ModelHistory, ResizesOfALevelWithoutCellsUndoAndRedoToTheSizesRead) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{3, -2}, {-3, -2}, {-2, 3}, {0, 0},
                                                           {5, 0},  {0, 5},   {-1, -1}};
    for (const auto& [w, h] : sizes) {
        check::Grid g;
        g.width = w;
        g.height = h;
        Model m(g);
        const std::string was = std::to_string(w) + " x " + std::to_string(h);
        const auto isAsRead = [&](const std::string& when) {
            EXPECT_EQ(m.width(), w) << was << when;
            EXPECT_EQ(m.height(), h) << was << when;
            EXPECT_FALSE(m.hasCells()) << was << when;
            EXPECT_FALSE(m.inside(0, 0)) << was << when;
        };
        ASSERT_TRUE(m.resize(4, 3)) << was;
        EXPECT_EQ(picture(m), "0000\n0000\n0000\n") << was;
        ASSERT_TRUE(m.set(3, 2, Exit)) << was;
        ASSERT_TRUE(m.resize(2, 2)) << was;
        for (int round = 0; round < 2; ++round) {
            const std::string when = " (round " + std::to_string(round) + ")";
            ASSERT_TRUE(m.undo()) << was << when;
            EXPECT_EQ(picture(m), "0000\n0000\n0004\n") << was << when;
            ASSERT_TRUE(m.undo()) << was << when;
            ASSERT_TRUE(m.undo()) << was << when;
            isAsRead(" after undoing all" + when);
            EXPECT_FALSE(m.modified()) << was << when;
            EXPECT_FALSE(m.undo()) << was << when;
            ASSERT_TRUE(m.redo()) << was << when;
            EXPECT_EQ(picture(m), "0000\n0000\n0000\n") << was << when;
            ASSERT_TRUE(m.redo()) << was << when;
            ASSERT_TRUE(m.redo()) << was << when;
            EXPECT_EQ(picture(m), "00\n00\n") << was << when;
            EXPECT_FALSE(m.redo()) << was << when;
        }
        // Back to the sizes read, then a new resize from there.
        while (m.undo()) {
        }
        isAsRead(" before a second resize");
        ASSERT_TRUE(m.resize(12, 7)) << was;
        ASSERT_TRUE(m.undo()) << was;
        isAsRead(" after undoing the second resize");
    }
}

}  // namespace
