// Plans: a level as plain text and back, as --plan prints it and the editor's --import reads it.
#include "plan.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "level/tile.h"

namespace {

// Parses level text through the checker and hands back the caption separately, since the grid
// alone doesn't carry it. The report is dropped, so diagnostics about the level go unasserted
// here.
check::Grid gridOf(const std::string& levelText, std::string& caption) {
    std::istringstream in(levelText);
    check::Report report;
    const check::LevelResult level = check::checkLevel(in, "level.txt", report);
    caption = level.caption;
    return level.grid;
}

TEST(Plan, EveryBundledLevelRoundTripsThroughItsPlan) {
    for (const char* name : {"level1.txt", "level2.txt", "level3.txt"}) {
        // Binary mode keeps CR LF line ends as they are in the file, so the checker gets its exact
        // bytes on every platform.
        std::ifstream file(std::string(BUNDLED_LEVELS) + "/" + name, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        std::string caption;
        const check::Grid g = gridOf(text, caption);
        std::vector<std::string> notes;
        const std::string plan = check::planOf(g, caption, notes);
        // The streamed message is evaluated only when the expectation fails, so front() is never
        // called on an empty vector.
        EXPECT_TRUE(notes.empty()) << name << ": " << notes.front();
        // The first limit bounds both the width and the height, the second the number of squares,
        // width times height.
        const check::PlanRead back = check::readPlan(plan, 9999, 4'000'000);
        ASSERT_TRUE(back.ok) << name << ": " << back.error;
        EXPECT_EQ(back.grid.types, g.types) << name;
        EXPECT_EQ(back.grid.width, g.width);
        EXPECT_EQ(back.grid.startX, g.startX);
        EXPECT_EQ(back.grid.startY, g.startY);
        EXPECT_EQ(back.caption, caption);
    }
}

TEST(Plan, ACaptionLineAndEveryPlanCharacter) {
    // Only the outermost quotes delimit the caption, so the inner pair survives. CR LF is
    // accepted, and so is a blank line after the last row. S sets the start square and leaves
    // Floor in the grid: at (2, 1) in a grid 4 wide that is index 1 * 4 + 2 = 6.
    const check::PlanRead r = check::readPlan("\"Say \"hi\"\"\r\n#.^=\r\nE+S#\r\n\r\n", 9999, 100);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.caption, "Say \"hi\"");
    EXPECT_EQ(r.grid.types, (std::vector<std::int32_t>{Wall, Floor, Flame, SecretWall, Exit, Medkit,
                                                       Floor, Wall}));
    EXPECT_EQ(r.grid.startX, 2);
    EXPECT_EQ(r.grid.startY, 1);
    // The caption line may be left out, and the last row needs no line end.
    const check::PlanRead bare = check::readPlan("S.E", 9999, 100);
    ASSERT_TRUE(bare.ok);
    EXPECT_EQ(bare.caption, "");
    EXPECT_EQ(bare.grid.height, 1);
}

TEST(Plan, WhatIsNoPlanIsRefusedWithItsLineAndColumn) {
    struct Case {
        const char* plan;
        // Both are 0 when the fault has no single place, such as a missing start square or too
        // many squares in total. Otherwise the column is the first offending one: with at most 5
        // squares a row, a row of 10 is reported at column 6.
        int line, column;
        const char* why;
    } cases[] = {
        {"\"cap\"\n#S#\n#%E\n", 3, 2, "'%' is no plan character"},
        {"S.P\n", 1, 3, "'P' is no plan character"},
        {"S.E\n.\t.\n", 2, 2, "'\\x09' is no plan character"},
        {"S.E\n..\n", 2, 3, "this row has 2 squares, the first 3"},
        {"S.E\n....\n", 2, 4, "this row has 4 squares, the first 3"},
        {"S.E\n\n...\n", 2, 1, "this row has 0 squares"},
        {"S.S\n", 1, 3, "a second start square"},
        {"..E\n", 0, 0, "no start square"},
        {"\"only a caption\"\n", 2, 0, "the plan has no rows"},
        {"", 1, 0, "the plan has no rows"},
        {"SE........\n", 1, 6, "a row of 10 squares: at most 5"},
        {"S\n.\n.\n.\n.\n.\n", 6, 1, "6 rows: at most 5"},
        {"SE...\n.....\n.....\n", 0, 0, "5 x 3 squares: at most 12"},
    };
    for (const Case& c : cases) {
        // With these limits 5 x 3 passes the side limit but fails on its 15 squares, so the two
        // checks are tested apart.
        const check::PlanRead r = check::readPlan(c.plan, 5, 12);
        EXPECT_FALSE(r.ok) << c.plan;
        EXPECT_EQ(r.line, c.line) << c.plan << ": " << r.error;
        EXPECT_EQ(r.column, c.column) << c.plan << ": " << r.error;
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
    }
    // The opening quote is column 1 and the 59 letters fill columns 2 to 60, so an error at column
    // 60 means that 58 characters fit.
    const std::string longCaption = "\"" + std::string(59, 'c') + "\"\nS\n";
    const check::PlanRead r = check::readPlan(longCaption, 9999, 100);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.column, 60) << "the first character the game would cut";
    // Exactly at the limits is a level.
    EXPECT_TRUE(check::readPlan("S....\n.....\n", 5, 10).ok);
}

// A level can hold more than a plan, so planOf still writes one and adds a note on what is lost or
// changed. A start square on code 2 shows as S, which hides the flame; code 5 is written as P,
// which readPlan refuses.
TEST(Plan, WhatAPlanCannotHoldIsSaid) {
    struct Case {
        const char* level;
        const char* plan;
        // Part of the first note expected; nullptr means that there must be none.
        const char* note;
    } cases[] = {
        {"3\n1\n051\n0 0\nc\n", "\"c\"\nSP#\n", "tile code 5 at (1, 0) has no plan character"},
        {"3\n1\n041\n0 0\nc\n", "\"c\"\nSE#\n", nullptr},
        {"3\n1\n240\n0 0\nc\n", "\"c\"\nSE.\n", "the start square (0, 0) holds tile code 2"},
        {"3\n1\n040\n7 0\n\n", ".E.\n", "lies outside the grid: the plan has no S"},
        {"2\n1\n00\n0 0\nbell\x07\n", "\"bell\\x07\"\nS.\n", "the plan shows them escaped"},
    };
    for (const Case& c : cases) {
        std::string caption;
        const check::Grid g = gridOf(c.level, caption);
        std::vector<std::string> notes;
        const std::string plan = check::planOf(g, caption, notes);
        EXPECT_EQ(plan, c.plan) << c.level;
        if (c.note == nullptr) {
            EXPECT_TRUE(notes.empty()) << c.level << notes.front();
        } else {
            // Must be an ASSERT: it leaves the test before front() is called on an empty vector.
            ASSERT_FALSE(notes.empty()) << c.level;
            EXPECT_NE(notes.front().find(c.note), std::string::npos) << notes.front();
        }
    }
}

}  // namespace
