/*
 * Checks how the hint about the smallest usable terminal is broken into lines, shortened to the
 * bare size, or dropped.
 */
#include "console/size_hint.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

TEST(SizeHint, FitsTheTerminalItIsShownIn) {
    // The sentence is 41 characters long, so 40 columns already force a break. "80 x 25" moves as
    // one piece: "80" alone would still fit after the 33 characters of the first line.
    const struct {
        int columns, rows;
        Lines lines;
    } cases[] = {
        {79, 25, {"Please make the terminal at least 80 x 25"}},
        {41, 1, {"Please make the terminal at least 80 x 25"}},
        {40, 3, {"Please make the terminal at least", "80 x 25"}},
        {30, 2, {"Please make the terminal at", "least 80 x 25"}},
        {20, 5, {"Please make the", "terminal at least", "80 x 25"}},
        {20, 2, {"80 x 25"}},  // the sentence needs three rows
        {8, 5, {"Please", "make the", "terminal", "at least", "80 x 25"}},
        {7, 24, {"80 x 25"}},  // "terminal" does not fit
        {6, 24, {}},
        {80, 0, {}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        const Lines lines = console::sizeHintLines(c.columns, c.rows);
        EXPECT_EQ(lines, c.lines) << c.columns << " x " << c.rows;
        EXPECT_LE(static_cast<int>(lines.size()), c.rows);
        for (const std::string& line : lines) EXPECT_LE(static_cast<int>(line.size()), c.columns);
    }
}
