// Hit-point figures worked out by hand on small levels.
#include "playability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/tile.h"

namespace {

using check::Grid;

// Rows of map digits and the start square.
Grid grid(const std::vector<std::string>& rows, std::int32_t x, std::int32_t y) {
    Grid g;
    g.width = static_cast<std::int32_t>(rows.front().size());
    g.height = static_cast<std::int32_t>(rows.size());
    for (const std::string& row : rows)
        for (const char c : row) g.types.push_back(c - '0');
    g.startX = x;
    g.startY = y;
    return g;
}

std::string repeat(int n, char c) {
    return std::string(static_cast<std::size_t>(n), c);
}

TEST(Playability, AFlameCorridorCostsFiveATurn) {
    // Start, four flames, exit: 20 hit points go, and one must be left.
    const Grid g = grid({"022224"}, 0, 0);
    const check::Playability p = check::analyse(g);
    EXPECT_TRUE(p.exact);
    EXPECT_EQ(p.leastHp, 21);
    const check::Route r = check::bestRoute(g, 100);
    EXPECT_EQ(r.hpAtExit, 80);
    EXPECT_EQ(r.flames, 4);
    EXPECT_EQ(r.steps, 5);
    EXPECT_EQ(check::bestRoute(g, 21).hpAtExit, 1);
    EXPECT_FALSE(check::bestRoute(g, 20).found);
}

TEST(Playability, TheCheaperOfTwoWaysIsTaken) {
    // Above: three flames in a short row; below: a long way round with one flame.
    const Grid g = grid({"022240", "010010", "000200"}, 0, 0);
    EXPECT_EQ(check::analyse(g).leastHp, 6);
    const check::Route r = check::bestRoute(g, 100);
    EXPECT_EQ(r.flames, 1);
    EXPECT_EQ(r.hpAtExit, 95);
}

// Ten flames, a junction with a medkit in a pocket above it, ten more flames, the exit.
const std::vector<std::string> kMedkitRows = {
    "1" + repeat(10, '1') + "6" + repeat(10, '1') + "1",
    "0" + repeat(10, '2') + "0" + repeat(10, '2') + "4",
    repeat(23, '1'),
};

TEST(Playability, AMedkitThatMakesTheDifference) {
    const Grid g = grid(kMedkitRows, 0, 1);
    const check::Playability p = check::analyse(g);
    // h - 50 >= 1 before the medkit; it gives the 50 back, and the second stretch costs 50.
    EXPECT_EQ(p.leastHp, 51);
    const check::Route r = check::bestRoute(g, 100);
    EXPECT_EQ(r.hpAtExit, 50);  // 100 - 50, healed to 100, - 50
    EXPECT_EQ(r.medkits, 1);
    EXPECT_EQ(r.flames, 20);
    EXPECT_EQ(r.steps, 24);  // 11 to the junction, up and down, 11 to the exit
    EXPECT_EQ(check::bestRoute(g, 60).hpAtExit, 10);

    Grid without = g;
    without.types[11] = Wall;
    EXPECT_EQ(check::analyse(without).leastHp, check::kUnreachableHp);  // would need 101
}

TEST(Playability, AMedkitHealsOnceAndNotAboveOneHundred) {
    // Healed at full health the medkit gives nothing; taken after the flames it gives 50.
    EXPECT_EQ(check::bestRoute(grid({"0622224"}, 0, 0), 100).hpAtExit, 80);
    EXPECT_EQ(check::bestRoute(grid({"0222264"}, 0, 0), 100).hpAtExit, 100);
    // Five flames, the medkit, fifteen flames. Stepping back onto the used medkit heals nothing,
    // so h + 25 must cover the 75 of the second stretch: 51 (a medkit healing on every visit
    // would let 26 through).
    EXPECT_EQ(
        check::analyse(grid({"0" + repeat(5, '2') + "6" + repeat(15, '2') + "4"}, 0, 0)).leastHp,
        51);
}

TEST(Playability, AMedkitUnderTheStartSquareCanBeUsedByWaiting) {
    const check::Route r = check::bestRoute(grid({"622224"}, 0, 0), 30);
    EXPECT_EQ(r.hpAtExit, 60);  // 30 + 50, then four flames
    EXPECT_EQ(r.medkits, 1);
}

TEST(Playability, ASecretPassageThatIsTheOnlyWay) {
    const Grid g = grid({"11111111", "10003041", "11111111"}, 1, 1);
    const check::Playability p = check::analyse(g);
    EXPECT_TRUE(p.reachable);
    EXPECT_EQ(p.leastHp, 1);
    EXPECT_EQ(check::bestRoute(g, 100).steps, 5);

    Grid walled = g;
    walled.types[8 + 4] = Wall;
    EXPECT_FALSE(check::analyse(walled).reachable);
}

TEST(Playability, AStartOutsideTheGridWalksIn) {
    // Right of a 3 x 1 grid: in at the last column, across a flame, to the exit.
    const Grid g = grid({"420"}, 5, 0);
    const check::Route r = check::bestRoute(g, 100);
    EXPECT_EQ(r.hpAtExit, 95);
    EXPECT_EQ(r.steps, 5);  // three steps to column 2, then two
    EXPECT_EQ(check::analyse(g).leastHp, 6);
}

TEST(Playability, APlayerInsideTheGridCannotLeaveIt) {
    // From the right the only open cell is in the bottom row, which cannot reach the exit; the
    // way round the outside of the grid does not exist.
    const Grid right = grid({"401", "111", "000"}, 5, 2);
    EXPECT_FALSE(check::analyse(right).reachable);
    const Grid left = grid({"401", "111", "000"}, -2, 0);
    EXPECT_TRUE(check::analyse(left).reachable);
}

TEST(Playability, TooManyMedkitsGiveStatedBounds) {
    // A 100 x 100 grid with nine medkits is beyond the exact search. The way: ten flames, a
    // medkit pocket, fifteen flames. A medkit that healed on every visit would need 51; one
    // used once needs 76; without medkits the way needs more than 100.
    std::vector<std::string> rows(100, repeat(100, '1'));
    rows[1] = "0" + repeat(10, '2') + "0" + repeat(15, '2') + "4" + repeat(73, '1');
    rows[0][11] = '6';
    for (int i = 0; i < 8; ++i) rows[50][10 + 2 * i] = '6';  // sealed in the walls
    const Grid g = grid(rows, 0, 1);
    ASSERT_FALSE(check::exactSearchFits(g));
    const check::Playability p = check::analyse(g);
    EXPECT_FALSE(p.exact);
    EXPECT_EQ(p.leastHp, 51);
    EXPECT_EQ(p.leastHpUpper, check::kUnreachableHp);

    rows[50] = repeat(100, '1');
    const check::Playability exact = check::analyse(grid(rows, 0, 1));
    EXPECT_TRUE(exact.exact);
    EXPECT_EQ(exact.leastHp, 76);
}

}  // namespace
