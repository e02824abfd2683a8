// The frames the browser backend sends the page's terminal: the whole screen once, then only
// what changed, in the 16 colours, with nothing from the screen's text able to drive the terminal.
#include "console/browser_paint.h"

#include <gtest/gtest.h>

#include <string>

using console::Screen;
using console::browser::colourSequence;
using console::browser::Painter;

TEST(BrowserPaint, TheSixteenAttributesAreTheTerminalsSixteenColours) {
    const struct {
        int attribute;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[37;40m"}, {0x0E, "\x1b[93;40m"},  {0x0C, "\x1b[91;40m"}, {0x01, "\x1b[34;40m"},
        {0x04, "\x1b[31;40m"}, {0x08, "\x1b[90;40m"},  {0x0F, "\x1b[97;40m"}, {0x70, "\x1b[30;47m"},
        {0x1F, "\x1b[97;44m"}, {0xC0, "\x1b[30;101m"}, {0x2A, "\x1b[92;42m"}, {0x63, "\x1b[36;43m"},
    };
    for (const auto& c : cases) EXPECT_EQ(colourSequence(c.attribute), c.sgr) << c.attribute;
}

TEST(BrowserPaint, AFramePaintsEveryCellOnceThenOnlyWhatChanged) {
    Screen screen;
    Painter painter;
    const std::string first = painter.frame(screen, false);
    // 2000 blanks and one colour switch, from the top left, the cursor hidden.
    EXPECT_EQ(first.rfind("\x1b[1H\x1b[37;40m", 0), 0u);
    EXPECT_NE(first.find("\x1b[?25l"), std::string::npos);
    EXPECT_LT(first.size(), 2000u + 25u * 8u + 32u);
    EXPECT_EQ(painter.frame(screen, false), "") << "nothing changed, nothing sent";

    screen.setCursor({10, 5});
    screen.setAttribute(0x0C);
    screen.write("^");
    EXPECT_EQ(painter.frame(screen, false), "\x1b[6;11H\x1b[91;40m^");
    // The same cell again in the same colours: nothing.
    screen.setCursor({10, 5});
    screen.write("^");
    EXPECT_EQ(painter.frame(screen, false), "");
    // Two neighbours in one colour: one move, one switch.
    screen.setCursor({20, 3});
    screen.write("ab");
    EXPECT_EQ(painter.frame(screen, false), "\x1b[4;21Hab");
}

TEST(BrowserPaint, TheCursorShowsOnlyWhileALineIsRead) {
    Screen screen;
    Painter painter;
    painter.frame(screen, false);
    screen.setCursor({3, 2});
    EXPECT_EQ(painter.frame(screen, true), "\x1b[3;4H\x1b[?25h");
    EXPECT_EQ(painter.frame(screen, true), "") << "already there, already shown";
    EXPECT_EQ(painter.frame(screen, false), "\x1b[?25l");
}

TEST(BrowserPaint, ForgettingPaintsTheWholeScreenAgain) {
    Screen screen;
    Painter painter;
    const std::string first = painter.frame(screen, false);
    painter.forget();
    EXPECT_EQ(painter.frame(screen, false), first);
}

TEST(BrowserPaint, NoCharacterOfTheScreenReachesTheTerminalAsAControl) {
    Screen screen;
    Painter painter;
    painter.frame(screen, false);
    // A level's caption may hold anything: escapes, C1 controls, a bell, a DEL.
    screen.write(std::string("\x1b[2J\x07\x7f") + "\xc2\x9b" + "31m");
    const std::string frame = painter.frame(screen, false);
    // The frame's own sequences are its moves and colour switches; strip them and no control
    // byte may remain.
    std::string text;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] == '\x1b') {
            while (i < frame.size() && !(frame[i] >= 0x40 && frame[i] <= 0x7E && frame[i] != '['))
                ++i;
            continue;
        }
        text += frame[i];
    }
    for (unsigned char c : text) EXPECT_TRUE(c >= 0x20 && c != 0x7F) << int(c);
    EXPECT_NE(text.find("\xe2\x90\x9b[2J"), std::string::npos) << "ESC shown as its picture";
    EXPECT_EQ(text.find("\xc2\x9b"), std::string::npos) << "no C1 CSI";
}

// A blank shows its background only: a change of the background is painted, one of the
// foreground alone is not (a wall's grey blocks that turn into black floor, and back).
TEST(BrowserPaint, ABlankIsRepaintedWhenItsBackgroundChangesOnly) {
    Screen screen;
    Painter painter;
    screen.setAttribute(0x77);
    screen.write("   ");
    painter.frame(screen, false);
    const struct {
        int attribute;
        bool painted;
    } steps[] = {
        {0x07, true},   // wall to floor: the same foreground, a new background
        {0x0E, false},  // floor in another foreground: it looks the same
        {0x7E, true},   // back to grey, in yet another foreground
        {0x77, false},
    };
    for (const auto& step : steps) {
        screen.setCursor({0, 0});
        screen.setAttribute(static_cast<std::uint16_t>(step.attribute));
        screen.write("   ");
        const std::string sent = painter.frame(screen, false);
        EXPECT_EQ(sent.find("\x1b[1H"), step.painted ? 0u : std::string::npos) << step.attribute;
        EXPECT_EQ(sent.find("   "), step.painted ? sent.size() - 3 : std::string::npos);
    }
}
