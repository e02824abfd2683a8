// The views' key tables: every key they name is on the help screen and does what its help line
// says; a key the table does not hold says so; a long message shows whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "console/keys.h"
#include "console/test_console.h"
#include "editor.h"
#include "help_screen.h"
#include "level/tile.h"
#include "level_list_view.h"
#include "message_lines.h"
#include "support.h"

namespace keys = console::keys;

namespace {

using edit::afterPrefix;
using edit::Editor;
using edit::LevelListView;

// Feeds codes as the console delivers them: a code of afterPrefix as its two codes.
template <class View>
void press(View& v, const std::vector<int>& codes) {
    for (int code : codes) {
        if ((code & edit::kAfterPrefix) != 0)
            testconsole::keys({keys::kPrefixExtended, code & ~edit::kAfterPrefix});
        else
            testconsole::key(code);
    }
    while (testconsole::pending() > 0) {
        v.handleKey(console::readKey());
        v.draw();
    }
}

std::string squashed(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    return out;
}

// The help screen read as a reader reads it: row after row, and column after column.
std::string helpText() {
    std::string rows, left, right;
    for (int r = 0; r < console::kRows; ++r) {
        const std::string line = testconsole::screen().text(r);
        rows += line + ' ';
        left += line.substr(0, console::kColumns / 2) + ' ';
        right += line.substr(console::kColumns / 2) + ' ';
    }
    return squashed(rows) + " | " + squashed(left + right);
}

// Every binding with its help line, in the order the table holds them.
template <class View>
void expectEveryKeyOnTheHelpScreen(edit::KeyTable<View> table) {
    const std::string help = helpText();
    for (const auto& binding : table) {
        const std::string entry =
            squashed(std::string(binding.keys) + " " + std::string(binding.help));
        EXPECT_NE(help.find(entry), std::string::npos) << entry << "\n" << screenDump();
    }
    for (int r = 0; r < console::kRows; ++r)
        EXPECT_LT(testconsole::screen().text(r).find_last_not_of(' ') + 1, 80u) << r;
}

template <class View>
std::set<std::string> labels(edit::KeyTable<View> table) {
    std::set<std::string> out;
    for (const auto& binding : table) out.insert(std::string(binding.keys));
    return out;
}

class KeyTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        testconsole::reset();
        dir.write("a.txt", "5\n1\n02240\n0 0\nA\n");
        dir.write("b.txt", "3\n1\n024\n0 0\nB\n");
        dir.write("initialator.txt", "2\na.txt\nb.txt\n");
    }
    ScratchDir dir{"labyrinth-key-table-test"};
};

TEST_F(KeyTableTest, TheHelpScreensHoldEveryKeyOfTheirTable) {
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(16, 8);
    Editor e("level.txt", std::move(loaded), true);
    press(e, {'?'});
    ASSERT_TRUE(onScreen("labyrinth-edit keys")) << screenDump();
    expectEveryKeyOnTheHelpScreen(Editor::keyTable());

    testconsole::reset();
    LevelListView v(dir.path().string());
    press(v, {'?'});
    ASSERT_TRUE(onScreen("the level list")) << screenDump();
    expectEveryKeyOnTheHelpScreen(LevelListView::keyTable());
    EXPECT_FALSE(onScreen("flood-fill")) << "the list's help holds the list's keys only";
}

// A palette that grows by a tile widens only its own column's keys: every key of the level view
// still has its place on the help screen.
TEST(HelpScreen, APaletteOfMoreTilesLeavesRoomForEveryKey) {
    std::vector<edit::HelpEntry> entries = edit::helpEntries(Editor::keyTable());
    const std::string keysSeen = "0 1 2 3 4 6 7";
    const std::string helpSeen = "put floor, wall, flame, secret wall, exit, medkit, ice";
    for (edit::HelpEntry& entry : entries) {
        if (entry.help.rfind("put ", 0) != 0) continue;
        entry.keys = keysSeen;
        entry.help = helpSeen;
    }
    const std::string_view notes[] = {"one note", "two", "three"};
    std::string rows, left, right;
    for (const std::string& row : edit::helpRows("keys", entries, notes)) {
        rows += row + ' ';
        left += row.substr(0, std::min(row.size(), std::size_t{console::kColumns / 2})) + ' ';
        if (row.size() > console::kColumns / 2) right += row.substr(console::kColumns / 2);
        right += ' ';
    }
    const std::string read = squashed(left + right);
    for (const edit::HelpEntry& entry : entries) {
        EXPECT_NE(read.find(squashed(std::string(entry.keys) + " " + std::string(entry.help))),
                  std::string::npos)
            << entry.keys << "\n" << rows;
    }
}

// One case a key of the level view: what to press on a fresh 16 x 8 room (the cursor on its
// start, (1, 1); the tile in use wall) and what the author then sees.
struct EditorCase {
    std::vector<int> keys;
    std::function<bool(Editor&)> done;
};

TEST_F(KeyTableTest, EveryKeyOfTheLevelViewDoesWhatItsHelpLineSays) {
    using E = Editor&;
    const auto says = [](const char* text) {
        return [text](E e) { return e.message().find(text) != std::string::npos; };
    };
    const int right = afterPrefix(keys::kRight);
    const std::map<std::string, EditorCase> cases = {
        {"cursor keys",
         {{right, afterPrefix(keys::kDown), right, afterPrefix(keys::kUp),
           afterPrefix(keys::kLeft)},
          [](E e) {
              return e.cursor() == check::Square{2, 1};
          }}},
        {"PgUp PgDn",
         {{afterPrefix(keys::kPageDown)},
          [](E e) {
              return e.cursor() == check::Square{1, 7};
          }}},
        {"Home End",
         {{afterPrefix(keys::kEnd)},
          [](E e) {
              return e.cursor() == check::Square{15, 1};
          }}},
        {"0 1 2 3 4 6", {{'6'}, [](E e) { return e.model().type(1, 1) == Medkit; }}},
        {"t digit",
         {{'t', '2'},
          [](E e) { return e.message() == "tile in use: flame" && !e.model().canUndo(); }}},
        {"e", {{afterPrefix(keys::kUp), 'e'}, says("tile in use: wall (from the cursor)")}},
        {"d", {{'d', right}, [](E e) { return e.model().type(2, 1) == Wall; }}},
        {"Esc",
         {{'d', keys::kEscape, right},
          [](E e) { return e.model().type(2, 1) == Floor && e.message() == "draw mode off"; }}},
        {"m",
         {{'m', right, '2'},
          [](E e) { return e.model().type(1, 1) == Flame && e.model().type(2, 1) == Flame; }}},
        {"X Y Z", {{'m', 'y', 'Z'}, says("turned a quarter turn clockwise")}},
        {"P Ctrl-V",
         {{'2', 'm', 'y', right, keys::kCtrlV}, [](E e) { return e.model().type(2, 1) == Flame; }}},
        {"f", {{'f'}, [](E e) { return e.model().grid().count(Wall) == 16 * 8 - 1; }}},
        {"s",
         {{right, 's'},
          [](E e) {
              return e.model().start() == check::Square{2, 1};
          }}},
        {"c", {{'c', 'Z', keys::kEnter}, [](E e) { return e.model().caption() == "Z"; }}},
        {"r", {{'r', '3', ' ', '2', keys::kEnter}, [](E e) { return e.model().width() == 3; }}},
        {"u", {{'2', 'u'}, [](E e) { return e.model().type(1, 1) == Floor; }}},
        {"U", {{'2', 'u', 'U'}, [](E e) { return e.model().type(1, 1) == Flame; }}},
        {"v", {{'v'}, says("best path shown")}},
        {"Tab", {{keys::kTab}, [](E e) { return e.view() == edit::View::Game; }}},
        {"w Ctrl-S", {{keys::kCtrlS}, [](E) { return std::filesystem::exists("level.txt"); }}},
        {"p", {{'p'}, says("played from 1 1")}},
        {"g", {{right, 'g'}, says("played from 2 1")}},
        {"l", {{'l'}, says("shared")}},
        {"q", {{'q'}, [](E) { return onScreen("Unsaved changes. Save them?"); }}},
        {"n", {{'n'}, [](E) { return onScreen("What the game reads from level.txt"); }}},
        {"? F1", {{afterPrefix(keys::kF1)}, [](E) { return onScreen("labyrinth-edit keys"); }}},
    };
    std::set<std::string> tested;
    for (const auto& [name, c] : cases) tested.insert(name);
    EXPECT_EQ(labels(Editor::keyTable()), tested) << "each key of the table, and no other";
    for (const auto& [name, c] : cases) {
        testconsole::reset();
        edit::Loaded loaded;
        loaded.model = edit::Model::fresh(16, 8);
        Editor e("level.txt", std::move(loaded), true);
        // The game and the page as stand-ins: they say where the level starts.
        const auto start = [](const std::string& text) {
            const std::size_t at = text.find('\n', text.find('\n', text.find('\n') + 1) + 1);
            return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        };
        e.playTest = [&](const std::string& text) { return "played from " + start(text); };
        e.share = [](const std::string&) { return std::string("shared"); };
        press(e, c.keys);
        EXPECT_TRUE(c.done(e)) << name << ": " << e.message() << "\n" << screenDump();
    }
}

struct ListCase {
    std::vector<int> keys;
    std::function<bool(LevelListView&)> done;
};

TEST_F(KeyTableTest, EveryKeyOfTheLevelListDoesWhatItsHelpLineSays) {
    using V = LevelListView&;
    std::string opened;
    const std::map<std::string, ListCase> cases = {
        {"Up Down",
         {{afterPrefix(keys::kDown), afterPrefix(keys::kDown), afterPrefix(keys::kUp)},
          [](V v) { return v.selected() == 0; }}},
        {"Enter", {{keys::kEnter}, [&](V) { return opened.ends_with("a.txt"); }}},
        {"a",
         {{'a', 'c', '.', 't', 'x', 't', keys::kEnter},
          [](V v) { return v.entries().size() == 3 && v.entries()[1].name == "c.txt"; }}},
        {"x", {{'x'}, [](V v) { return v.entries().size() == 1; }}},
        {"[ ]",
         {{afterPrefix(keys::kDown), '['}, [](V v) { return v.entries()[0].name == "b.txt"; }}},
        {"p", {{'p'}, [](V v) { return v.message() == "played 2 (from level 1, a.txt)"; }}},
        {"w Ctrl-S",
         {{'x', keys::kCtrlS}, [](V) { return readAll("initialator.txt") == "1\nb.txt\n"; }}},
        {"?", {{'?'}, [](V) { return onScreen("this help"); }}},
        {"q", {{'q'}, [](V v) { return v.done(); }}},
    };
    std::set<std::string> tested;
    for (const auto& [name, c] : cases) tested.insert(name);
    EXPECT_EQ(labels(LevelListView::keyTable()), tested) << "each key of the table, and no other";
    for (const auto& [name, c] : cases) {
        SetUp();
        opened.clear();
        LevelListView v(dir.path().string());
        v.openLevel = [&](const std::string& path) {
            opened = path;
            return std::string();
        };
        v.playTest = [](const std::vector<std::string>& texts) {
            return "played " + std::to_string(texts.size());
        };
        press(v, c.keys);
        EXPECT_TRUE(c.done(v)) << name << ": " << v.message() << "\n" << screenDump();
    }
}

// The draw mode goes on through moving, choosing a tile, the views and pages, and ends at every
// other command and at a key with a character that does nothing.
TEST_F(KeyTableTest, TheDrawModeGoesOnOnlyThroughTheKeysThatChangeNoSquare) {
    struct Case {
        std::vector<int> keys;  // pressed in draw mode, the tile in use wall
        bool goesOn;
    } cases[] = {
        {{'t', '2'}, true},
        {{'2', 'e'}, true},
        {{'v'}, true},
        {{keys::kTab, keys::kTab}, true},
        {{'n', 'x'}, true},
        {{'3'}, true},
        {{afterPrefix(keys::kF1 + 1)}, true},  // F2: does nothing, and not to the stroke
        {{'s'}, false},
        {{'f', 'u'}, false},
        {{'?', 'x'}, false},
        {{'j'}, false},
        {{'d'}, false},
        {{keys::kEscape}, false},
    };
    for (const Case& c : cases) {
        testconsole::reset();
        edit::Loaded loaded;
        loaded.model = edit::Model::fresh(16, 8);
        Editor e("level.txt", std::move(loaded), true);
        press(e, {'d'});
        press(e, c.keys);
        press(e, {afterPrefix(keys::kDown), afterPrefix(keys::kDown)});
        EXPECT_EQ(e.model().type(1, 3) != Floor, c.goesOn)
            << c.keys.front() << ": " << e.message() << "\n"
            << screenDump();
    }
}

TEST_F(KeyTableTest, AKeyNoTableHoldsSaysSoAndNamesTheHelpKey) {
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(16, 8);
    Editor e("level.txt", std::move(loaded), true);
    press(e, {'j'});
    EXPECT_EQ(e.message(), "j does nothing here: ? lists the keys");
    press(e, {' '});
    EXPECT_EQ(e.message(), "space does nothing here: ? lists the keys");
    LevelListView v(dir.path().string());
    press(v, {'u'});
    EXPECT_EQ(v.message(), "u does nothing here: ? lists the keys");
    press(v, {afterPrefix(keys::kLeft)});
    EXPECT_EQ(v.message(), "u does nothing here: ? lists the keys") << "the list says nothing";
}

// A message is wrapped at blanks, a name longer than a row goes on on the next, and what three
// rows cannot hold loses the middle of its longest name; the screen's last cell stays unwritten.
TEST_F(KeyTableTest, ALongMessageShowsWholeAboveTheLastRow) {
    struct Case {
        std::size_t nameLength;  // "opened " and a name of this many characters
        int rows;                // the rows it takes
        bool shortened;
    } cases[] = {
        {72, 1, false},   // 79 cells: the last row to its last cell but one
        {73, 2, false},   // 80 cells
        {230, 3, false},  // 237 cells: three rows of 79
        {231, 3, true},  {600, 3, true},
    };
    for (const Case& c : cases) {
        testconsole::reset();
        const std::string name = std::string(c.nameLength - 4, 'n') + ".txt";
        Editor e(name, edit::readLevel("3\n1\n140\n0 0\nx\n"), false);
        e.draw();
        const int first = console::kRows - c.rows;
        std::string shown;
        for (int r = first; r < console::kRows; ++r) shown += row(r);
        std::erase(shown, ' ');
        EXPECT_EQ(row(first).substr(0, 6), "opened") << c.nameLength << "\n" << screenDump();
        EXPECT_NE(row(first - 1).substr(0, 6), "opened") << c.nameLength;
        EXPECT_EQ(testconsole::screen().text(console::kRows - 1, 79, 1), " ") << c.nameLength;
        if (c.shortened) {
            EXPECT_NE(shown.find("nnn...nnn"), std::string::npos) << shown;
            EXPECT_EQ(shown.substr(shown.size() - 4), ".txt") << "the name's end stays";
            EXPECT_EQ(shown.size(), 3u * 79u - 1) << shown;
        } else {
            EXPECT_EQ(shown, "opened" + name);
        }
    }
}

// A long path in the title gives way in its middle: the mark of unsaved changes and the size
// stay, in both views.
TEST_F(KeyTableTest, ALongPathInTheTitleKeepsTheMarkAndTheSize) {
    const std::string name = "levels/" + std::string(120, 'n') + "/level.txt";
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(16, 8);
    Editor e(name, std::move(loaded), true);
    e.draw();
    EXPECT_EQ(row(0).substr(0, 7), "levels/") << screenDump();
    EXPECT_NE(row(0).find("nnn...nnn"), std::string::npos) << row(0);
    EXPECT_NE(row(0).find("nnn/level.txt *  16 x 8  plan"), std::string::npos) << row(0);
    EXPECT_LE(row(0).size(), 80u);
    press(e, {keys::kTab});
    EXPECT_NE(row(0).find("nnn...nnn"), std::string::npos) << screenDump();
    EXPECT_NE(row(0).find("nnn/level.txt *  16 x 8"), std::string::npos) << screenDump();
}

TEST(MessageLines, WrapsAtBlanksAndShortensOnlyNames) {
    struct Case {
        const char* text;
        int width, rows;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 7, 3, {"one two", "three"}},
        {"saved /a/long/path/name.txt", 10, 3, {"saved /a/l", "ong/path/n", "ame.txt"}},
        {"saved /a/long/path/of/the/level/name.txt",
         16,
         2,
         {"saved /a/long/pa", "t...vel/name.txt"}},
        {"a few words that never fit two rows", 10, 2, {"a few", "words t..."}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(edit::fitLines(c.text, c.width, c.rows), c.lines) << c.text;
}

}  // namespace
