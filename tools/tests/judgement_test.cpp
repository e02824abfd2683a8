// The one judgement of a level that the checker, the editor and the level list word.
#include "judgement.h"

#include <gtest/gtest.h>

#include <string>

#include "level/tile.h"

namespace {

// Builds a level one row high, each digit being a tile code: "014" becomes three cells 0, 1 and 4.
// An empty string gives height 0 and no cells. The start row keeps the grid's default.
check::Grid row(const std::string& cells, std::int32_t startX) {
    check::Grid g;
    g.width = static_cast<std::int32_t>(cells.size());
    g.height = cells.empty() ? 0 : 1;
    for (char c : cells) g.types.push_back(c - '0');
    g.startX = startX;
    return g;
}

TEST(Judgement, EachLevelGetsOneOutcomeAndItsStartFaults) {
    using check::Outcome;
    using check::StartFault;
    // Start faults are independent of the outcome: "104" starts on a wall and can still be
    // finished. In the NotAlive row 20 flames separate start and exit; at the 5 points each that
    // chain_short shows, they use up all 100.
    struct Case {
        const char* cells;
        std::int32_t startX;
        Outcome outcome;
        StartFault start;
        int marks;
    } cases[] = {
        {"", 0, Outcome::NoCells, StartFault::None, 0},
        {"000", 0, Outcome::NoExit, StartFault::None, 0},
        {"014", 0, Outcome::NoWay, StartFault::None, 0},
        {"0"
         "22222222222222222222"
         "4",
         0, Outcome::NotAlive, StartFault::None, 0},
        {"024", 0, Outcome::Finishable, StartFault::None, 0},
        {"104", 0, Outcome::Finishable, StartFault::OnWall, 0},
        {"054", 9, Outcome::Finishable, StartFault::OutsideGrid, 1},
    };
    for (const Case& c : cases) {
        const check::Judgement j = check::judge(row(c.cells, c.startX));
        EXPECT_EQ(j.outcome, c.outcome) << c.cells;
        EXPECT_EQ(j.start, c.start) << c.cells;
        EXPECT_EQ(j.playerMarks, c.marks) << c.cells;
        EXPECT_EQ(j.finishable(), c.outcome == Outcome::Finishable) << c.cells;
    }
}

}  // namespace
