// --show: the mini-map of a level with its best path.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "support.h"

namespace {

// Splits the output so that tests can index it: element 0 is the header and the map rows start at
// 1. The final line end adds no empty element.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(Show, PlainMapWithStartExitPathAndLegend) {
    std::ostringstream out;
    const std::string file = std::string(CHECK_FIXTURES) + "/chain_short/burn.txt";
    // No colour, and 200 columns, so that the 106-character best path line compared below stays in
    // one piece.
    EXPECT_EQ(check::showLevel(file, out, check::ShowOptions{false, 200}), 0);
    const std::vector<std::string> shown = lines(out.str());
    ASSERT_GE(shown.size(), 3u) << out.str();
    EXPECT_EQ(shown[0], file + ": 13 x 1, start (0, 0), \"A small room\"");
    // Start, ten flames walked across, a floor square on the path, the exit.
    EXPECT_EQ(shown[1],
              "Sxxxxxxxxxxo"
              "E");
    // Thirteen squares in a row take 12 steps, and ten flames at 5 hit points each leave 100 - 50
    // = 50.
    EXPECT_EQ(shown[2],
              "best path for a player arriving with 100 hit points: 12 steps, 10 on flames, 0 "
              "medkits, 50 hit points left");
    // Every mark means one thing.
    EXPECT_NE(out.str().find("  ~  best path through a secret wall\n"), std::string::npos);
    EXPECT_NE(out.str().find("  =  secret wall: "), std::string::npos);
    EXPECT_NE(out.str().find("  +  medkit: heals once\n"), std::string::npos);
    EXPECT_EQ(out.str().find('\x1b'), std::string::npos);
}

TEST(Show, ABundledLevelShowsItsSecretPassageOnThePath) {
    std::ostringstream out;
    EXPECT_EQ(check::showLevel(std::string(BUNDLED_LEVELS) + "/level3.txt", out,
                               check::ShowOptions{false, 200}),
              0);
    const std::vector<std::string> shown = lines(out.str());
    // Guards the indexing below: the header, 18 map rows and at least one line after them.
    ASSERT_GT(shown.size(), 19u);
    int secretOnPath = 0;
    for (int row = 1; row <= 18; ++row) {
        EXPECT_EQ(shown[row].size(), 32u) << row;
        // Skips the first and last columns. Writing col + 1 < size() rather than subtracting from
        // the unsigned size keeps an empty row from wrapping round, as the width check above
        // doesn't stop the test.
        for (std::size_t col = 1; col + 1 < shown[row].size(); ++col)
            if (shown[row][col] == '~') ++secretOnPath;
    }
    EXPECT_GE(secretOnPath, 1) << out.str();
    // Grid square (3, 3): the header line shifts the map rows down by one, while columns aren't
    // shifted.
    EXPECT_EQ(shown[4][3], 'S');
}

TEST(Show, TheProseIsWrappedToTheWidthAndTheDiagnosticsAreNot) {
    // The level under a short name in a scratch folder: the lines that name the file are as long
    // wherever the checkout lies.
    ScratchDir dir("labyrinth-check-show");
    dir.write("level3.txt", readAll(std::string(BUNDLED_LEVELS) + "/level3.txt"));
    for (const int columns : {80, 40}) {
        std::ostringstream out;
        // The relative name is resolved against the current directory, and the note looked for
        // below starts with it.
        check::showLevel(std::filesystem::path("level3.txt"), out,
                         check::ShowOptions{false, columns});
        for (const std::string& line : lines(out.str())) {
            const bool map =
                line.size() == 32 && line.find_first_not_of("#.^=E+SoxP?~") == std::string::npos;
            // Diagnostics stay on one line whatever the width, so they are exempt from the limit.
            if (line.find(": note: ") != std::string::npos || map) continue;
            EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << line;
        }
        // At 88 characters this note is longer than either width, so finding it whole, line end
        // included, shows that it wasn't wrapped.
        EXPECT_NE(out.str().find("level3.txt:4:1: note: a player must arrive with at least 21 hit "
                                 "points to reach the exit\n"),
                  std::string::npos)
            << out.str();
    }
}

TEST(Show, ColourUsesTheTileColours) {
    std::ostringstream out;
    check::showLevel(std::string(CHECK_FIXTURES) + "/chain_short/burn.txt", out, true);
    // This level's map row shows its flames as x, being on the path, so the ^ found here comes
    // from the legend. Attribute 12 is background 0 and foreground 12; the medkit's 244 is 15 * 16
    // + 4, red on bright white.
    EXPECT_NE(out.str().find("\x1b[91;40m^\x1b[0m"), std::string::npos);   // bright red on black
    EXPECT_NE(out.str().find("\x1b[31;107m+\x1b[0m"), std::string::npos);  // red on bright white
}

TEST(Show, AMissingFileIsAnError) {
    std::ostringstream out;
    EXPECT_EQ(check::showLevel(std::string(CHECK_FIXTURES) + "/nothing.txt", out, false), 1);
    EXPECT_NE(out.str().find(":1:1: error: the level file is missing: the game shows \"File didn't "
                             "open\"\n"),
              std::string::npos)
        << out.str();
}

}  // namespace
