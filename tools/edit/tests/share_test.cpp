// The editor's share key: the level as it would be saved goes to whoever makes the link (the
// browser edition's page), and the answer is the status line; with nobody to make it, it says so.
#include <gtest/gtest.h>

#include <string>

#include "console/test_console.h"
#include "editor.h"

namespace {

TEST(EditorShare, TheLinkIsMadeOfTheLevelAsShownAndTheAnswerIsTheMessage) {
    testconsole::reset();
    edit::Editor e("level.txt", edit::readLevel("3\n1\n140\n0 0\nx\n"), false);
    testconsole::keys({'l'});
    e.handleKey(console::readKey());
    EXPECT_EQ(e.message(), "sharing as a link is for the browser edition");

    std::string given;
    e.share = [&](const std::string& text) {
        given = text;
        return std::string("share: below");
    };
    testconsole::keys({224, 77, '2', 'l'});
    while (testconsole::pending() > 0) e.handleKey(console::readKey());
    EXPECT_EQ(given, "3\n1\n120\n0 0\nx\n") << "the unsaved change is shared";
    EXPECT_EQ(e.message(), "share: below");
    EXPECT_TRUE(e.model().modified()) << "sharing saves nothing";
}

}  // namespace
