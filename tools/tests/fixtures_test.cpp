// Every fixture folder holds one fault; the checker must report it at its file, line and column.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "check.h"

namespace {

struct Case {
    const char* fixture;
    const char* expected;  // the start of one report line, the folder left out
    int exitCode;
};

struct CheckRun {
    std::vector<std::string> lines;
    int exitCode;
};

CheckRun checkFixture(const std::string& name) {
    const std::string dir = std::string(CHECK_FIXTURES) + "/" + name;
    std::ostringstream out;
    CheckRun run{{}, check::checkFolder(dir, out)};
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(dir + "/", 0) == 0) line.erase(0, dir.size() + 1);
        run.lines.push_back(line);
    }
    return run;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + '\n';
    return all;
}

class Fixture : public ::testing::TestWithParam<Case> {};

TEST_P(Fixture, ReportsItsFaultWhereItIs) {
    const Case& c = GetParam();
    const CheckRun run = checkFixture(c.fixture);
    bool found = false;
    for (const std::string& line : run.lines) found = found || line.rfind(c.expected, 0) == 0;
    EXPECT_TRUE(found) << "expected a line starting with\n  " << c.expected << "\ngot\n"
                       << joined(run.lines);
    EXPECT_EQ(run.exitCode, c.exitCode) << joined(run.lines);
}

const Case kCases[] = {
    // The level list.
    {"count_too_long",
     "initialator.txt:1:5: error: the level count is longer than 4 characters: it reads as 1234",
     1},
    {"count_too_long",
     "initialator.txt:1:1: error: the read failed on line 1, so levels 1 to 1234 have no name", 1},
    {"count_no_digits", "initialator.txt:1:1: error: the level count 'none' has no digits", 1},
    {"count_zero", "initialator.txt:1:1: error: the level count 0 names no levels", 1},
    {"few_levels",
     "initialator.txt:1:1: warning: the list names 2 levels: the password \"wren\" then starts at "
     "level 1",
     0},
    {"long_name",
     "initialator.txt:3:19: error: the file name is longer than 18 characters: the game opens "
     "'level-number-two.t'",
     1},
    {"long_name", "initialator.txt:3:1: error: level 2: 'level-number-two.t' does not open", 1},
    {"long_name", "initialator.txt:3:1: error: the read failed on line 3, so level 3 has no name",
     1},
    {"missing_file", "initialator.txt:3:1: error: level 2: 'not-there.txt' does not open", 1},
    {"missing_name", "initialator.txt:4:1: error: level 3 has no name (the list ends before it)",
     1},
    {"crlf", "initialator.txt:1:2: note: CR LF line ends: the game reads them the same", 0},
    {"crlf", "ok.txt:1:2: note: CR LF line ends", 0},
    {"unread_lines", "initialator.txt:5:1: note: the game does not read this line or any after it",
     0},
    {"four_levels", "initialator.txt:5:1: note: levels after the third have no password", 0},
    // A level's fields.
    {"width_too_long",
     "bad.txt:1:5: error: the width is longer than 4 characters: it reads as 0 from '0000'", 1},
    {"width_no_digits", "bad.txt:1:1: error: the width 'six' has no digits", 1},
    {"width_no_digits",
     "bad.txt:3:3: error: the map line has 18 characters, more than the 2 a 0 x 3 map reads", 1},
    {"width_negative", "bad.txt:1:1: error: width -6: a level needs at least one column", 1},
    {"width_negative", "bad.txt:3:1: note: the map field has room for nothing", 1},
    {"height_zero", "bad.txt:2:1: error: height 0: a level needs at least one row", 1},
    {"map_short",
     "bad.txt:3:17: warning: the map line has 16 of 6 x 3 = 18 characters: from column 4, row 2 "
     "on, 2 cells stay floor",
     0},
    {"map_long",
     "bad.txt:3:19: warning: the map line has 20 characters, 2 more than 6 x 3 = 18: the game "
     "ignores them",
     0},
    {"map_too_long",
     "bad.txt:3:21: error: the map line has 21 characters, more than the 20 a 6 x 3 map reads", 1},
    {"map_bad_char", "bad.txt:3:8: warning: map character 'A' at column 1, row 1 is no tile (0-6)",
     0},
    {"second_mark", "bad.txt:3:9: warning: a second player mark (code 5) at column 2, row 1", 0},
    {"start_outside", "bad.txt:4:1: warning: the start square (9, 1) lies outside the 6 x 3 grid",
     1},
    {"start_on_wall", "bad.txt:4:1: warning: the start square (0, 0) is a wall", 1},
    {"start_no_blank", "bad.txt:4:1: error: the start line has no blank within 5 characters", 1},
    {"start_too_long", "bad.txt:4:5: error: the start column is longer than 4 characters", 1},
    {"caption_long",
     "bad.txt:5:59: warning: the caption is 70 characters long, more than 58: the game shows "
     "'cccccccccccccccccccccccccccccccccccccccccccccccccccccccccc'",
     0},
    {"file_ends_early", "bad.txt:3:1: error: the file ends before the map", 1},
    // Playability.
    {"no_exit", "bad.txt:3:1: error: the level has no exit (code 4)", 1},
    {"exit_unreachable", "bad.txt:4:1: error: no exit can be reached from the start square (1, 1)",
     1},
    {"exit_deadly",
     "bad.txt:4:1: error: the exit cannot be reached alive: every way needs more than 100 hit "
     "points",
     1},
    {"chain_short",
     "initialator.txt:3:1: warning: level 2: a player arrives with 50 hit points, but the level "
     "needs 51",
     0},
    {"chain_short", "burn.txt:4:1: note: a player must arrive with at least 51 hit points", 0},
};

INSTANTIATE_TEST_SUITE_P(Check, Fixture, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.fixture) + "_" +
                                    std::to_string(info.index);
                         });

TEST(Check, AMissingLevelListIsAnError) {
    std::ostringstream out;
    EXPECT_EQ(check::checkFolder(std::string(CHECK_FIXTURES) + "/no-such-folder", out), 1);
    EXPECT_NE(out.str().find("initialator.txt:1:1: error: the level list does not open"),
              std::string::npos)
        << out.str();
}

TEST(Check, TheBundledLevelsHaveNeitherErrorsNorWarnings) {
    std::ostringstream out;
    EXPECT_EQ(check::checkFolder(BUNDLED_LEVELS, out), 0);
    EXPECT_EQ(out.str().find(": error: "), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find(": warning: "), std::string::npos) << out.str();
}

}  // namespace
