// Every fixture folder holds one fault; the checker must report it at its file, line and column.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "check.h"

namespace {

// The exit code belongs to the whole run over the folder, not to the expected line: start_outside
// expects a warning together with code 1.
struct Case {
    const char* fixture;
    const char* expected;  // the start of one report line, the folder left out; with its line end,
                           // the whole line
    int exitCode;
};

struct CheckRun {
    std::vector<std::string> lines;
    int exitCode;
};

// Runs the checker on one fixture folder and splits its report into lines, so that expectations
// need not name the folder, whose path differs between machines.
CheckRun checkFixture(const std::string& name) {
    const std::string dir = std::string(CHECK_FIXTURES) + "/" + name;
    std::ostringstream out;
    // The call fills out while run is being initialised, so the stream that reads the report back
    // has to be made after this line.
    CheckRun run{{}, check::checkFolder(dir, out)};
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        // Only a prefix at the very start is cut, together with its slash; a line that does not
        // begin with the folder is kept whole.
        if (line.rfind(dir + "/", 0) == 0) line.erase(0, dir.size() + 1);
        run.lines.push_back(line);
    }
    return run;
}

// Puts the report back together for the failure messages, so that a failed case shows what the
// checker did say.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + '\n';
    return all;
}

class Fixture : public ::testing::TestWithParam<Case> {};

// One matching line is enough, and other lines do not fail the case. That lets a fixture with
// several findings have a row for each, as long_name has three; each row runs the checker afresh.
TEST_P(Fixture, ReportsItsFaultWhereItIs) {
    const Case& c = GetParam();
    const CheckRun run = checkFixture(c.fixture);
    bool found = false;
    // getline dropped the line end, so it is put back: an expected text that ends in a newline
    // then matches only the whole line, while one without it matches any line that starts so.
    // rfind at position 0 is a plain starts-with test.
    for (const std::string& line : run.lines)
        found = found || (line + '\n').rfind(c.expected, 0) == 0;
    EXPECT_TRUE(found) << "expected a line starting with\n  " << c.expected << "\ngot\n"
                       << joined(run.lines);
    EXPECT_EQ(run.exitCode, c.exitCode) << joined(run.lines);
}

// Positions in the texts follow from the 6 x 3 grid. In map_bad_char, column 8 is index 7, which
// is 1 * 6 + 1, so (1, 1). In map_short, 16 characters fill indexes 0 to 15, so floor begins at
// index 16, which is (4, 2). The map line may have two characters more than there are cells: 20
// for 18 cells, and 2 when the width reads as 0. In grid_too_large, 2001 x 2000 is 4002000, just
// over the limit.
const Case kCases[] = {
    // The level list.
    {"count_too_long",
     "initialator.txt:1:5: error: the level count has over 4 characters: it reads as 1234\n", 1},
    {"count_too_long",
     "initialator.txt:1:1: error: no name is read for levels 1 to 1234: the game shows \"File "
     "didn't open\"\n",
     1},
    {"count_no_digits",
     "initialator.txt:1:1: error: the level count 'none' has no digits: it reads as 0, the game "
     "exits\n",
     1},
    {"count_zero",
     "initialator.txt:1:1: error: the level count 0 names no levels: the game exits\n", 1},
    {"few_levels",
     "initialator.txt:1:1: warning: the list names 2 levels: the password \"wren\" starts level "
     "1\n",
     0},
    {"long_name",
     "initialator.txt:3:19: error: the file name has over 18 characters: the game opens its first "
     "18\n",
     1},
    {"long_name",
     "initialator.txt:3:1: error: level 2: 'level-number-two.t' is missing: the game shows \"File "
     "didn't open\"\n",
     1},
    {"long_name",
     "initialator.txt:3:1: error: no name is read for level 3: the game shows \"File didn't "
     "open\"\n",
     1},
    {"missing_file",
     "initialator.txt:3:1: error: level 2: 'not-there.txt' is missing: the game shows \"File "
     "didn't open\"\n",
     1},
    {"missing_name",
     "initialator.txt:4:1: error: level 3 has no name (the list ends): the game shows \"File "
     "didn't open\"\n",
     1},
    {"crlf",
     "initialator.txt:1:2: note: CR LF line ends: the game reads them the same as LF line ends\n",
     0},
    {"crlf", "ok.txt:1:2: note: CR LF line ends", 0},
    {"unread_lines",
     "initialator.txt:5:1: note: the game does not read this line or any after it: the list names "
     "3 levels\n",
     0},
    {"four_levels",
     "initialator.txt:5:1: note: levels after the third have no password: completing one shows "
     "none\n",
     0},
    // A level's fields.
    {"width_too_long",
     "bad.txt:1:5: error: the width has over 4 characters: it reads as 0, the rest as empty\n", 1},
    {"width_no_digits", "bad.txt:1:1: error: the width 'six' has no digits: it reads as 0\n", 1},
    {"width_no_digits",
     "bad.txt:3:3: error: the map line has 18 characters, 2 at most: start (0, 0), no caption\n",
     1},
    {"width_negative",
     "bad.txt:1:1: error: width -6: a level needs at least one column; this one has no cells\n", 1},
    {"width_negative",
     "bad.txt:3:1: note: the map field has room for nothing: start (0, 0), no caption\n", 1},
    {"height_zero",
     "bad.txt:2:1: error: height 0: a level needs at least one row; this one has no cells\n", 1},
    {"map_short",
     "bad.txt:3:17: warning: the map line has 16 of 18 characters: floor from (4, 2) on\n", 0},
    {"map_long",
     "bad.txt:3:19: warning: the map line has 20 characters for 18 cells: the last 2 are ignored\n",
     0},
    {"map_too_long",
     "bad.txt:3:21: error: the map line has 21 characters, 20 at most: start (0, 0), no caption\n",
     1},
    {"map_bad_char",
     "bad.txt:3:8: warning: map character 'A' at (1, 1) is no tile: draws nothing, acts as floor\n",
     0},
    {"second_mark",
     "bad.txt:3:9: warning: a second player mark (code 5) at (2, 1) draws another player glyph\n",
     0},
    {"start_outside",
     "bad.txt:4:1: warning: the start (9, 1) is outside the 6 x 3 grid: the player has to walk "
     "in\n",
     1},
    {"start_on_wall",
     "bad.txt:4:1: warning: the start (0, 0) is a wall: the player stands in it, can walk off\n",
     1},
    {"start_no_blank",
     "bad.txt:4:1: error: the start line has no blank within 5 characters: the rest reads empty\n",
     1},
    {"start_too_long",
     "bad.txt:4:5: error: the start column has over 4 characters: it reads as 0, the rest as "
     "empty\n",
     1},
    {"caption_long",
     "bad.txt:5:59: warning: the caption has 70 characters: the game keeps the first 58\n", 0},
    {"file_ends_early",
     "bad.txt:3:1: error: the file ends before the map: every cell is floor, no exit\n", 1},
    // Playability: the game plays a grid too large to analyse, so that is no error.
    {"grid_too_large",
     "bad.txt:2:1: warning: grid not analysed: 2001 x 2000 is over 4000000 cells; the game plays "
     "it\n",
     0},
    {"no_exit", "bad.txt:3:1: error: the level has no exit (code 4): it cannot be finished\n", 1},
    {"exit_unreachable",
     "bad.txt:4:1: error: no exit can be reached from the start (1, 1): walls close every way\n",
     1},
    {"exit_deadly",
     "bad.txt:4:1: error: the exit cannot be reached alive: every way needs over 100 hit "
     "points\n",
     1},
    {"chain_short",
     "initialator.txt:2:1: note: level 1: best path 12 steps, 10 on flames; 100 hp in, 50 out\n",
     0},
    {"chain_short",
     "initialator.txt:3:1: warning: level 2: needs 51 hp, but a player arrives with 50\n", 0},
    {"chain_short",
     "burn.txt:4:1: note: a player must arrive with at least 51 hit points to reach the exit\n", 0},
};

// Makes one test of each row, so a new fault needs only its folder and a row in the table.
INSTANTIATE_TEST_SUITE_P(Check, Fixture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest wants unique names, and a fixture can have several rows,
                             // so the row's index is added: count_too_long_0, count_too_long_1.
                             // Fixture names must keep to letters, digits and underscores, as they
                             // become part of the test name.
                             return std::string(info.param.fixture) + "_" +
                                    std::to_string(info.index);
                         });

// One finding a line, and short: an editor parses FILE:LINE:COL:, a person reads the rest in an
// 80-column terminal (a little more where an 18-character file name is quoted).
TEST(Check, EveryFindingOfEveryFixtureFitsInALine) {
    for (const Case& c : kCases) {
        for (const std::string& line : checkFixture(c.fixture).lines) {
            std::size_t text = 0;  // after FILE:LINE:COL:
            // Steps from colon to colon until text is at the third. In "bad.txt:3:8: warning" the
            // colons are at 7, 9 and 11. This counts on checkFixture having cut the folder, since
            // a colon in its path would be counted too.
            for (int colons = 0; colons < 3 && text != std::string::npos; ++colons)
                text = line.find(':', text == 0 ? 0 : text + 1);
            // Has to stop the test here: with npos the subtraction below would wrap round and mean
            // nothing.
            ASSERT_NE(text, std::string::npos) << line;
            // The 2 skips the third colon and the blank after it, so in the example above the
            // measured text starts at 13, with the severity word included.
            EXPECT_LE(line.size() - (text + 2), 82u) << line;
        }
    }
}

// A folder that does not exist is reported like one without a list, by a finding and code 1. The
// text is searched for anywhere in the report because the folder's path comes before it.
TEST(Check, AMissingLevelListIsAnError) {
    std::ostringstream out;
    EXPECT_EQ(check::checkFolder(std::string(CHECK_FIXTURES) + "/no-such-folder", out), 1);
    EXPECT_NE(out.str().find("initialator.txt:1:1: error: the level list is missing: the game "
                             "shows \"File didn't open\" and exits\n"),
              std::string::npos)
        << out.str();
}

// The exit code alone would not do, since warnings can come with code 0, as map_short shows. Notes
// are allowed.
TEST(Check, TheBundledLevelsHaveNeitherErrorsNorWarnings) {
    std::ostringstream out;
    EXPECT_EQ(check::checkFolder(BUNDLED_LEVELS, out), 0);
    EXPECT_EQ(out.str().find(": error: "), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find(": warning: "), std::string::npos) << out.str();
}

}  // namespace
