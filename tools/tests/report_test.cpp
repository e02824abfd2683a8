/*
 * Adds a note, a warning and an error to one report, checking that only the error turns the exit
 * code to 1 and that entries print in insertion order.
 */
#include "report.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Report, PrintsInTheCompilerConventionAndExitsOneOnlyOnErrors) {
    check::Report report;
    report.note({"a.txt", 3, 7}, "fine");
    report.warning({"a.txt", 1, 1}, "odd");
    EXPECT_EQ(report.exitCode(), 0);
    report.error({"b.txt", 2, 19}, "bad");
    EXPECT_EQ(report.exitCode(), 1);
    std::ostringstream out;
    report.print(out);
    EXPECT_EQ(out.str(),
              "a.txt:3:7: note: fine\na.txt:1:1: warning: odd\nb.txt:2:19: error: bad\n");
}
