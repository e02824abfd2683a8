// The level list view: reading the list, the chain of hit points, and editing the list.
#include "level_list_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/keys.h"
#include "console/test_console.h"
#include "editor.h"
#include "level_io.h"
#include "recovery.h"
#include "support.h"
#include "system/fatal_hook.h"

namespace keys = console::keys;

namespace {

void press(edit::LevelListView& v, std::initializer_list<int> codes) {
    testconsole::keys(codes);
    while (testconsole::pending() > 0) {
        v.handleKey(console::readKey());
        v.draw();
    }
}

void typeText(edit::LevelListView& v, std::string_view s) {
    for (char c : s) press(v, {static_cast<unsigned char>(c)});
}

class LevelListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        testconsole::reset();
        // Level a: two flames on the way (10 hp); level b: one flame; level c: no exit.
        dir.write("a.txt", "5\n1\n02240\n0 0\nA\n");
        dir.write("b.txt", "3\n1\n024\n0 0\nB\n");
        dir.write("c.txt", "3\n1\n000\n0 0\nC\n");
        dir.write("initialator.txt", "3\r\na.txt\r\nb.txt\r\nc.txt\r\n");
    }
    ScratchDir dir{"labyrinth-list-test"};
};

TEST_F(LevelListViewTest, EachLevelWithItsVerdictAndTheChainOfHitPoints) {
    edit::LevelListView v(dir.path().string());
    v.draw();
    ASSERT_EQ(v.entries().size(), 3u);
    EXPECT_EQ(v.entries()[0].hpIn, 100);
    EXPECT_EQ(v.entries()[0].hpOut, 90);
    EXPECT_EQ(v.entries()[1].hpIn, 90);
    EXPECT_EQ(v.entries()[1].hpOut, 85);
    EXPECT_FALSE(v.entries()[2].playable);
    EXPECT_EQ(v.entries()[2].verdict, "no exit");
    EXPECT_NE(testconsole::screen().text(3).find("90 -> 85"), std::string::npos)
        << testconsole::screen().text(3);
}

TEST_F(LevelListViewTest, LevelsThatDoNotOpenOrAreTooLargeAreSaidSoInTheirColumn) {
    dir.write("huge.txt", "9999\n9999\n0\n0 0\nH\n");
    dir.write("initialator.txt", "4\na.txt\nmissing.txt\nhuge.txt\n");
    edit::LevelListView v(dir.path().string());
    v.draw();
    ASSERT_EQ(v.entries().size(), 4u);
    const char* expected[] = {nullptr, "does not open", "too large to analyse",
                              "no name: does not open"};
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(v.entries()[i].verdict, expected[i]);
        // Shown whole in the verdict column, from column 24 of its row.
        EXPECT_EQ(testconsole::screen().text(2 + i, 24, 36).find(expected[i]), 0u)
            << testconsole::screen().text(2 + i);
    }
}

TEST_F(LevelListViewTest, AddRemoveAndMoveThenWriteTheCountedList) {
    edit::LevelListView v(dir.path().string());
    press(v, {'a'});
    typeText(v, "a-name-of-19-chars!");
    press(v, {keys::kEnter});
    EXPECT_NE(v.message().find("at most 18"), std::string::npos) << v.message();
    press(v, {keys::kBackspace});
    press(v, {keys::kEnter});
    EXPECT_EQ(v.entries()[1].name, "a-name-of-19-chars");
    press(v, {'[', keys::kPrefixExtended, keys::kDown, keys::kPrefixExtended, keys::kDown,
              keys::kPrefixExtended, keys::kDown, 'x'});  // to the top; down to c.txt; remove it
    press(v, {keys::kPrefixExtended, keys::kUp, ']'});    // a.txt down one, to the end
    press(v, {'w'});
    EXPECT_EQ(readAll(dir.path() / "initialator.txt"),
              "3\r\na-name-of-19-chars\r\nb.txt\r\na.txt\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "c.txt")) << "removed from the list only";
    EXPECT_FALSE(v.modified());
}

// What the list knows of a level is kept between keys; it must follow the chain's new order and
// a file changed on disk, or opened and saved in the editor.
TEST_F(LevelListViewTest, TheChainFollowsAMoveAndALevelChangedOnDisk) {
    edit::LevelListView v(dir.path().string());
    press(v, {keys::kPrefixExtended, keys::kDown, '['});  // b.txt to the top
    ASSERT_EQ(v.entries()[0].name, "b.txt");
    EXPECT_EQ(v.entries()[0].hpIn, 100);
    EXPECT_EQ(v.entries()[0].hpOut, 95);
    EXPECT_EQ(v.entries()[1].hpIn, 95);
    EXPECT_EQ(v.entries()[1].hpOut, 85);

    // b.txt loses its exit, a.txt gains a third flame (each file's size changes with it, so the
    // change shows whatever the file system's clock resolution).
    dir.write("b.txt", "4\n1\n0200\n0 0\nB\n");
    dir.write("a.txt", "6\n1\n022240\n0 0\nA\n");
    v.openLevel = [](const std::string&) { return std::string(); };
    press(v, {keys::kPrefixExtended, keys::kUp,
              keys::kEnter});  // open b.txt and come back: the list is worked out again
    EXPECT_EQ(v.entries()[0].verdict, "no exit");
    EXPECT_FALSE(v.entries()[0].playable);
    EXPECT_EQ(v.entries()[1].hpIn, 0) << "no chain past a level that cannot be finished";
    press(v, {']'});  // b.txt back down: a.txt is first again, with its new flames
    ASSERT_EQ(v.entries()[0].name, "a.txt");
    EXPECT_EQ(v.entries()[0].hpOut, 85);
}

// A hang-up while a level opened from the list has unsaved changes: the level and the list are
// each written to their recovery file, and the next start on the folder offers the list back.
TEST_F(LevelListViewTest, AHangUpKeepsTheUnsavedListBesideTheLevel) {
    edit::LevelListView v(dir.path().string());
    press(v, {'x'});  // a.txt off the list, not yet written
    const std::string levelPath = (dir.path() / "b.txt").string();
    edit::Editor e(levelPath, edit::readLevel(readAll(levelPath)), false);
    testconsole::key('1');  // a wall where the start is
    e.handleKey(console::readKey());
    edit::armListRecovery(&v);
    edit::armRecovery(&e);
    sys::runFatalHook();  // what a signal's handler does
    edit::armRecovery(nullptr);
    edit::armListRecovery(nullptr);
    EXPECT_EQ(readAll(dir.path() / "initialator.txt.recovery"), "2\r\nb.txt\r\nc.txt\r\n");
    EXPECT_EQ(readAll(dir.path() / "b.txt.recovery"), "3\n1\n124\n0 0\nB\n");
    EXPECT_EQ(readAll(dir.path() / "initialator.txt"), "3\r\na.txt\r\nb.txt\r\nc.txt\r\n");

    edit::LevelListView declined(dir.path().string());
    declined.draw();
    EXPECT_NE(testconsole::screen().text(24).find("Restore it? y / n"), std::string::npos)
        << testconsole::screen().text(24);
    press(declined, {'n'});
    EXPECT_EQ(declined.entries().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "initialator.txt.recovery"));

    edit::LevelListView next(dir.path().string());
    press(next, {'y'});
    ASSERT_EQ(next.entries().size(), 2u);
    EXPECT_EQ(next.entries()[0].name, "b.txt");
    EXPECT_TRUE(next.modified());
    press(next, {'w'});
    EXPECT_EQ(readAll(dir.path() / "initialator.txt"), "2\r\nb.txt\r\nc.txt\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "initialator.txt.recovery"))
        << "writing the list supersedes its recovery file";
    EXPECT_FALSE(edit::writeListRecovery(next, "x")) << "nothing unsaved, nothing written";
}

TEST_F(LevelListViewTest, EnterOpensTheLevelAndQuittingAsksAboutAnUnwrittenList) {
    edit::LevelListView v(dir.path().string());
    std::string opened;
    v.openLevel = [&](const std::string& path) {
        opened = path;
        return std::string();
    };
    press(v, {keys::kPrefixExtended, keys::kDown, keys::kEnter});
    EXPECT_EQ(std::filesystem::path(opened).filename(), "b.txt");
    press(v, {'x', 'q'});
    EXPECT_FALSE(v.done());
    press(v, {'n'});
    EXPECT_TRUE(v.done());
    EXPECT_EQ(readAll(dir.path() / "initialator.txt"), "3\r\na.txt\r\nb.txt\r\nc.txt\r\n");
}

}  // namespace

namespace {

TEST(LevelListViewFiles, AListThatIsNoRegularFileIsNeverReplaced) {
    ScratchDir dir("labyrinth-list-dir");
    std::filesystem::create_directory(dir.path() / "initialator.txt");
    testconsole::reset();
    edit::LevelListView v(dir.path().string());
    EXPECT_FALSE(v.save());
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "initialator.txt"));
    EXPECT_NE(v.message().find("does not open"), std::string::npos) << v.message();
}

}  // namespace
