// The checker's words for the tiles, which come from the tile table: the map's legend in its
// order, and the characters a plan is written in.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "check.h"
#include "plan.h"
#include "support.h"

TEST(TileLegend, TheMapsLegendListsEveryGlyphInItsOrder) {
    std::ostringstream out;
    const std::string file = std::string(CHECK_FIXTURES) + "/chain_short/burn.txt";
    check::showLevel(file, out, check::ShowOptions{false, 200});
    EXPECT_NE(out.str().find("  S  start\n"
                             "  o  best path\n"
                             "  x  best path across a flame\n"
                             "  ~  best path through a secret wall\n"
                             "  .  floor\n"
                             "  #  wall\n"
                             "  ^  flame: burns every turn on it\n"
                             "  =  secret wall: looks like a wall, lets the player through\n"
                             "  E  exit\n"
                             "  +  medkit: heals once\n"
                             "  P  second player mark (code 5)\n"
                             "  ?  not a tile code: draws nothing, acts as floor\n"),
              std::string::npos)
        << out.str();
}

// The path's mark says what a step does; where something happens once the tile shows instead.
TEST(TileLegend, ThePathsMarkOnEachTile) {
    std::istringstream in(levelFile(6, 1, "003624", 0, 0, ""));
    std::ostringstream out;
    check::showLevel(in, "marks.txt", out, check::ShowOptions{false, 200});
    EXPECT_NE(out.str().find("\nSo~+xE\n"), std::string::npos) << out.str();
}

TEST(TileLegend, APlanReadsItsTilesAndNamesItsCharacters) {
    const check::PlanRead read = check::readPlan("#.^=E+S\n", 100, 10000);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.grid.types, (std::vector<std::int32_t>{1, 0, 2, 3, 4, 6, 0}));
    const check::PlanRead refused = check::readPlan("SP\n", 100, 10000);
    EXPECT_EQ(refused.error, "'P' is no plan character (# . ^ = E + S)");
}
