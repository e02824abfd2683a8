// The checker reads a level as the game does: the same grid, start square and caption as the
// game's own loader, and the right places for what it reports, also where a field lies across
// the reader's chunks. And what it prints of a file is inert.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "check.h"
#include "console/test_console.h"
#include "level/level.h"
#include "player/player.h"
#include "text_util.h"

namespace {

std::string reportOf(const std::string& text, check::LevelResult* result = nullptr) {
    std::istringstream in(text);
    check::Report report;
    check::LevelResult r = check::checkLevel(in, "t.txt", report);
    if (result) *result = std::move(r);
    std::ostringstream out;
    report.print(out);
    return out.str();
}

void expectSameAsTheGame(const std::string& text, const std::string& what) {
    check::LevelResult result;
    reportOf(text, &result);
    testconsole::reset();
    std::istringstream in(text);
    Level level;
    Player player;
    const Caption caption = level.load(in, player);
    EXPECT_EQ(result.caption, caption.text) << what;
    const check::Grid game = check::gridOf(level, player);
    EXPECT_EQ(result.grid.startX, game.startX) << what;
    EXPECT_EQ(result.grid.startY, game.startY) << what;
    EXPECT_EQ(result.width, level.width) << what;
    EXPECT_EQ(result.height, level.height) << what;
    // A grid too large to analyse is not built; the game's holds only the cells its line gives.
    if (result.tooLarge) return;
    EXPECT_EQ(result.grid.width, game.width) << what;
    EXPECT_EQ(result.grid.height, game.height) << what;
    EXPECT_TRUE(result.grid.types == game.types) << what;
}

TEST(Reader, TheGridStartAndCaptionAreTheGamesOwn) {
    const std::string texts[] = {
        "3\n2\n101010\n1 1\nRoom\n",
        "3\r\n2\r\n1010\r\n2 1\r\nShort map, CR LF\r\n",
        "3\n2\n1010104444444\n1 1\nLong map\n",
        "4\n2\nA\x80\xffz9#-7\n0 0\nLetters\n",
        std::string("3\n1\n0\0"
                    "4\n0 0\nnul\0inside\n",
                    24),
        "12345\n3\n000\n1 1\nToo wide\n",
        "3\n3\n000000000\n1\n1\nStart on two lines\n",
        "3\n0\n\n1 1\nNo rows\n",
        "-3\n2\n000000\n0 0\nNegative\n",
        "2\n2\n0004\n-5 70\n"
        "cccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc\n",
        "",
        "5\n5\n",
    };
    for (const std::string& text : texts) expectSameAsTheGame(text, text);
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(CHECK_FIXTURES))) {
        if (!entry.is_regular_file() || entry.path().filename() == "initialator.txt") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        expectSameAsTheGame(bytes.str(), entry.path().string());
    }
}

TEST(Reader, PlacesHoldAcrossTheReadersChunks) {
    // A map line longer than a chunk, ending in CR LF: the line end falls past the first chunk,
    // and the CR before it is not a character of the line.
    const int width = 9999;
    std::string map(static_cast<std::size_t>(width) * 8, '0');
    map.back() = '4';
    const std::string text = std::to_string(width) + "\n8\n" + map + "00\r\n0 0\r\nWide\r\n";
    check::LevelResult result;
    const std::string report = reportOf(text, &result);
    EXPECT_NE(report.find("t.txt:3:79993: warning: the map line has 79994 characters for 79992 "
                          "cells: the last 2 are ignored"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("t.txt:3:79995: note: CR LF line ends"), std::string::npos) << report;
    EXPECT_EQ(result.start.line, 4);
    EXPECT_EQ(result.caption, "Wide");
    expectSameAsTheGame(text, "wide CR LF");
}

TEST(Escaping, FileTextGoesOutInert) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"plain text, 3 + 4 = 7", "plain text, 3 + 4 = 7"},
        {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82"},
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},  // C0: ESC, BEL
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"del\x7f", "del\\x7F"},
        {"c1 raw \x9b", "c1 raw \\x9B"},  // not UTF-8 on its own
        {"c1 utf-8 \xc2\x9b", "c1 utf-8 \\u009B"},
        {"bidi \xe2\x80\xae"
         "abc\xe2\x81\xa6",
         "bidi \\u202Eabc\\u2066"},
        {"line sep \xe2\x80\xa8", "line sep \\u2028"},
        {"bad \xc3( \xe0\x80\xaf \xed\xa0\x80 \xf5",
         "bad \\xC3( \\xE0\\x80\\xAF \\xED\\xA0\\x80 \\xF5"},
        {std::string("nul\0!", 5), "nul\\x00!"},
        {"back\\slash", "back\\x5Cslash"},
    };
    for (const Case& c : cases) EXPECT_EQ(check::escaped(c.in), c.out) << c.in;
    // A name that needs nothing stays as it is, so that editors can follow it; one that does is
    // quoted.
    EXPECT_EQ(check::shownName("levels/level 1.txt"), "levels/level 1.txt");
    EXPECT_EQ(check::shownName("C:\\levels\\a.txt"), "C:\\levels\\a.txt");
    EXPECT_EQ(check::shownName("\x1b[2Ja.txt"), "'\\x1B[2Ja.txt'");
}

TEST(Escaping, ProseWrapsAtBlanks) {
    EXPECT_EQ(check::wrapped("one two three four", 9, "  "), "one two\n  three\n  four\n");
    EXPECT_EQ(check::wrapped("a-very-long-word x", 5), "a-very-long-word\nx\n");
    EXPECT_EQ(check::wrapped("", 80), "\n");
}

}  // namespace
