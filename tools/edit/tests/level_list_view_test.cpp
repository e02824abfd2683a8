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
    const std::string listRecovery = edit::recoveryPath((dir.path() / "initialator.txt").string());
    EXPECT_EQ(readAll(listRecovery), "2\r\nb.txt\r\nc.txt\r\n");
    EXPECT_EQ(readAll(edit::recoveryPath(levelPath)), "3\n1\n124\n0 0\nB\n");
    EXPECT_EQ(readAll(dir.path() / "initialator.txt"), "3\r\na.txt\r\nb.txt\r\nc.txt\r\n");

    edit::LevelListView declined(dir.path().string());
    declined.draw();
    EXPECT_NE(
        testconsole::screen().text(24).find("Restore it? y restores, n keeps it, d discards it"),
        std::string::npos)
        << testconsole::screen().text(24);
    press(declined, {'n'});
    EXPECT_EQ(declined.entries().size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(listRecovery));

    edit::LevelListView next(dir.path().string());
    press(next, {'y'});
    ASSERT_EQ(next.entries().size(), 2u);
    EXPECT_EQ(next.entries()[0].name, "b.txt");
    EXPECT_TRUE(next.modified());
    press(next, {'w'});
    EXPECT_EQ(readAll(dir.path() / "initialator.txt"), "2\r\nb.txt\r\nc.txt\r\n");
    EXPECT_FALSE(std::filesystem::exists(listRecovery))
        << "writing the list supersedes its recovery file";
    edit::armListRecovery(&next);
    sys::runFatalHook();
    edit::armListRecovery(nullptr);
    EXPECT_FALSE(std::filesystem::exists(listRecovery)) << "nothing unsaved, nothing written";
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

bool shown(const std::string& needle) {
    for (int r = 0; r < console::kRows; ++r)
        if (testconsole::screen().text(r).find(needle) != std::string::npos) return true;
    return false;
}

TEST_F(LevelListViewTest, PPlaysTheListFromTheSelectedLevel) {
    edit::LevelListView v(dir.path().string());
    std::vector<std::string> played;
    v.playTest = [&](const std::vector<std::string>& texts) {
        played = texts;
        return std::string("play-test over: the player reached the exit");
    };
    press(v, {224, 80, 'p'});
    ASSERT_EQ(played.size(), 2u) << "from b.txt on";
    EXPECT_EQ(played[0], "3\n1\n024\n0 0\nB\n");
    EXPECT_EQ(played[1], "3\n1\n000\n0 0\nC\n");
    EXPECT_NE(v.message().find("reached the exit"), std::string::npos) << v.message();
    EXPECT_NE(v.message().find("from level 2"), std::string::npos) << v.message();
    EXPECT_EQ(readAll(dir.path() / "initialator.txt"), "3\r\na.txt\r\nb.txt\r\nc.txt\r\n")
        << "the list itself is not touched";
}

TEST_F(LevelListViewTest, HelpAndKeysThatDoNothing) {
    edit::LevelListView v(dir.path().string());
    press(v, {'?'});
    EXPECT_TRUE(shown("play the list in the game from this level on"));
    press(v, {'z'});
    EXPECT_FALSE(shown("play the list in the game")) << "any key goes back";
    press(v, {'z'});
    EXPECT_EQ(v.message(), "z does nothing here: ? lists the keys");
}

// The game starts level 1 for a password that names a level beyond the list.
TEST_F(LevelListViewTest, ShortListsSayWhereEachPasswordStarts) {
    struct Case {
        const char* list;
        const char* said;  // nullptr: nothing said
    } cases[] = {
        {"1\na.txt\n", "opal and wren name no level here, so both start level 1"},
        {"2\na.txt\nb.txt\n", "opal starts level 2; wren names no level, so it starts level 1"},
        {"3\na.txt\nb.txt\nc.txt\n", nullptr},
    };
    for (const Case& c : cases) {
        testconsole::reset();
        dir.write("initialator.txt", c.list);
        edit::LevelListView v(dir.path().string());
        v.draw();
        EXPECT_FALSE(shown("start levels 2 and 3")) << c.list;
        if (c.said != nullptr)
            EXPECT_TRUE(shown(c.said)) << testconsole::screen().text(21);
        else
            EXPECT_FALSE(shown("password")) << c.list;
    }
}

TEST_F(LevelListViewTest, AddingALevelOfAnotherFolderCopiesItBesideTheList) {
    ScratchDir other("labyrinth-list-other");
    other.write("far.txt", "4\n1\n0204\n0 0\nFar\n");
    other.write("a.txt", "3\n1\n040\n0 0\nnot a\n");
    edit::LevelListView v(dir.path().string());
    press(v, {'a'});
    typeText(v, (other.path() / "far.txt").string());
    press(v, {13});
    ASSERT_EQ(v.entries().size(), 4u) << v.message();
    EXPECT_EQ(v.entries()[1].name, "far.txt");
    EXPECT_EQ(readAll(dir.path() / "far.txt"), "4\n1\n0204\n0 0\nFar\n");
    // A level in a folder below the list is read there by the game: its name stays as typed.
    std::filesystem::create_directory(dir.path() / "sub");
    dir.write("sub/low.txt", "3\n1\n040\n0 0\nLow\n");
    press(v, {'a'});
    typeText(v, "sub/low.txt");
    press(v, {13});
    EXPECT_EQ(v.entries()[2].name, "sub/low.txt") << v.message();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "low.txt"));
    press(v, {224, 72});
    EXPECT_EQ(v.entries()[1].verdict, "needs 6 hp");
    // A name taken beside the list is not overwritten.
    press(v, {'a'});
    typeText(v, (other.path() / "a.txt").string());
    press(v, {13});
    EXPECT_NE(v.message().find("already beside the list"), std::string::npos) << v.message();
    EXPECT_EQ(readAll(dir.path() / "a.txt"), "5\n1\n02240\n0 0\nA\n");
    press(v, {27});
    // A name of a file that is here already is no new file.
    press(v, {'a'});
    typeText(v, "far.txt");
    press(v, {13});
    EXPECT_EQ(v.message(), "added far.txt: Enter opens it");
    press(v, {'a'});
    typeText(v, "new.txt");
    press(v, {13});
    EXPECT_EQ(v.message(), "added new.txt: Enter opens it (a new file is made on its first save)");
    // A path to nothing.
    press(v, {'a'});
    typeText(v, (other.path() / "none.txt").string());
    press(v, {13});
    EXPECT_NE(v.message().find("is not there"), std::string::npos) << v.message();
}

TEST_F(LevelListViewTest, MovesAtTheEndsOfTheListStayInside) {
    struct Case {
        std::vector<int> keys;
        const char* order;
    } cases[] = {
        {{'['}, "abc"},                    // the first up
        {{224, 80, 224, 80, ']'}, "abc"},  // the last down
        {{224, 80, 224, 80, '['}, "acb"},  // the last up
        {{']'}, "bac"},                    // the first down
        {{224, 80, 224, 80, 224, 80, ']', ']'}, "abc"},
    };
    for (const Case& c : cases) {
        testconsole::reset();
        edit::LevelListView v(dir.path().string());
        for (int k : c.keys) testconsole::key(k);
        while (testconsole::pending() > 0) {
            v.handleKey(console::readKey());
            v.draw();
        }
        std::string order;
        for (const edit::ListEntry& e : v.entries()) order += e.name[0];
        EXPECT_EQ(order, c.order);
        EXPECT_LT(v.selected(), v.entries().size());
    }
}

TEST_F(LevelListViewTest, TheRecoveryOfferCanDiscardTheFile) {
    dir.write("initialator.txt.recovery", "1\nb.txt\n");
    {
        edit::LevelListView v(dir.path().string());
        v.draw();
        press(v, {'n'});
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "initialator.txt.recovery"));
        EXPECT_NE(v.message().find("until the list is written"), std::string::npos);
    }
    edit::LevelListView v(dir.path().string());
    press(v, {'d'});
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "initialator.txt.recovery"));
    EXPECT_EQ(v.entries().size(), 3u) << "the list on disk";
}

// The Windows console scrolls the screen when its last cell is written.
TEST_F(LevelListViewTest, TheLastRowsLastCellIsNeverWritten) {
    const std::filesystem::path deep = dir.path() / std::string(90, 'd');
    std::filesystem::create_directory(deep);
    std::filesystem::copy_file(dir.path() / "a.txt", deep / "a.txt");
    { std::ofstream(deep / "initialator.txt", std::ios::binary) << "1\na.txt\n"; }
    edit::LevelListView v(deep.string());
    press(v, {']', 'w'});  // not moved; written
    ASSERT_EQ(testconsole::screen().text(23).substr(0, 6), "wrote ");
    EXPECT_EQ(row(23) + row(24), v.message()) << "shown whole, on the row above too";
    EXPECT_EQ(testconsole::screen().text(24, 79, 1), " ");
    EXPECT_NE(testconsole::screen().text(23, 78, 1), " ");
}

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

namespace {

// A list of big levels shows at once: each verdict reads "analysing..." until its analysis,
// beside the list, comes in; then the verdicts and the chain are those of a list analysed whole.
TEST(LevelListViewBig, TheListDrawsAtOnceAndTheVerdictsComeInAsTheyAreWorkedOut) {
    testconsole::reset();
    ScratchDir dir("labyrinth-edit-big-list");
    const int side = 300;  // more bytes than a level analysed at once
    std::string map(static_cast<std::size_t>(side) * side, '0');
    map[map.size() - 1] = '4';
    dir.write("big.txt",
              std::to_string(side) + "\n" + std::to_string(side) + "\n" + map + "\n0 0\nbig\n");
    std::string list = "30\n";
    for (int i = 0; i < 30; ++i) list += "big.txt\n";
    dir.write("initialator.txt", list);
    edit::LevelListView v(dir.path().string());
    ASSERT_EQ(v.entries().size(), 30u);
    EXPECT_EQ(v.entries()[0].verdict, "analysing...");
    v.draw();
    EXPECT_NE(testconsole::screen().text(2).find("analysing..."), std::string::npos)
        << testconsole::screen().text(2);
    v.finishAnalysis();
    EXPECT_FALSE(v.analysing());
    for (std::size_t i = 0; i < v.entries().size(); ++i) {
        SCOPED_TRACE(i);
        const edit::ListEntry& e = v.entries()[i];
        EXPECT_TRUE(e.playable) << e.verdict;
        EXPECT_EQ(e.hpIn, 100);
        EXPECT_EQ(e.hpOut, 100) << "no flame on the way";
    }
}

}  // namespace
