// The editor driven by keys on the test console, read back from the virtual screen and from the
// files it writes.
#include "editor.h"
#include "pressed_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "console/display.h"
#include "console/keys.h"
#include "console/test_console.h"
#include "level/level.h"
#include "level/tile.h"
#include "play_ending.h"
#include "player/player.h"
#include "recovery.h"
#include "support.h"
#include "system/fatal_hook.h"

namespace keys = console::keys;

namespace {

using edit::Editor;

using keys::kDown;
using keys::kLeft;
using keys::kRight;
using keys::kUp;

// Three cells of a row, from a column: one tile's glyph row in the game view.
std::string at(int column, int r) {
    // The column goes first here, while testconsole::screen().text, used near the end, takes the
    // row first. Three cells are one tile's width in the game view, so tile column n of the view
    // starts at console column 3 * n.
    return text(column, r, 3);
}

// Feeds the script's keys to the editor, drawing after each as the program does.
void arrow(Editor& e, int code, int times = 1) {
    // An arrow key arrives as two codes, the prefix and then the key's own code, so both go into
    // one press. The cursor stops at the map's edge, and some tests ask for more steps than there
    // are squares to pin it there.
    for (int i = 0; i < times; ++i) press(e, {keys::kPrefixExtended, code});
}

void typeText(Editor& e, std::string_view s) {
    // The cast keeps a byte above 0x7F from becoming a negative key code where char is signed.
    for (char c : s) press(e, {static_cast<unsigned char>(c)});
}

// Each test gets its own fixture, and so a reset console and a scratch directory of its own. The
// editors are given bare file names while the tests read the results under dir.path(), so these
// tests rely on the scratch directory being the working directory while they run.
class EditorTest : public ::testing::Test {
protected:
    // The virtual console is shared by the whole program, so text, queued keys or clock time left
    // by one test would show in the next. SetUp runs once per test: tests that loop over cases
    // call reset() again themselves.
    void SetUp() override { testconsole::reset(); }

    // Builds a 16 x 8 room that has never been on disk, hence the final true, so it counts as
    // unsaved from the start. The tests build on its layout: walls round the edge, floor inside,
    // the start at (1, 1) and the exit at (14, 6). The first draw is needed because a test may
    // read the screen before it presses a key.
    Editor fresh(const std::string& name = "level.txt") {
        edit::Loaded loaded;
        loaded.model = edit::Model::fresh(16, 8);
        Editor e(name, std::move(loaded), true);
        e.draw();
        return e;
    }
    // Puts the same bytes on disk and into the model, so a later save finds the file as it was
    // read and asks nothing. A test that wants the question has to change the file after this
    // call.
    Editor open(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        Editor e(name, edit::readLevel(bytes), false);
        e.draw();
        return e;
    }

    ScratchDir dir{"labyrinth-edit-test"};
};

// The plan starts on screen row 1, under the title, so row(n) shows map row n - 1: row(2) is y =
// 1. row() gives the line without its trailing blanks, which is why it can equal a string of just
// 16 characters.
TEST_F(EditorTest, DigitsPaintUnderTheCursorAndThePlanShowsIt) {
    Editor e = fresh();
    EXPECT_EQ(e.cursor(), (check::Square{1, 1})) << "the cursor starts on the start square";
    arrow(e, kRight);
    press(e, {'2'});
    arrow(e, kRight);
    press(e, {'6'});
    arrow(e, kDown);
    // Both digits land on (3, 2), as painting does not move the cursor; the second replaces the
    // first, so the plan shows E there.
    press(e, {'3', '4'});
    EXPECT_EQ(row(2), "#S^+...........#") << screenDump();
    EXPECT_EQ(row(3), "#..E...........#");
    EXPECT_EQ(e.model().type(3, 2), Exit);
    EXPECT_TRUE(onScreen("(3, 2) exit"));
}

TEST_F(EditorTest, DrawModePaintsAsTheCursorMovesAndUndoesAsOneStep) {
    Editor e = fresh();
    press(e, {'1'});  // the tile in use: wall
    // Puts floor back on (1, 1) and makes floor the tile in use, which is what the first stroke
    // then paints.
    press(e, {'0'});
    press(e, {'d'});
    arrow(e, kRight, 4);
    arrow(e, kDown, 2);
    press(e, {'d'});
    EXPECT_EQ(e.model().type(5, 1), Floor);
    EXPECT_EQ(e.model().type(5, 3), Floor);
    // The 1 paints (5, 3) at once, as a step of its own before the stroke begins. That is why the
    // single undo below still leaves a wall at column 5, while the stroke's squares (4, 3), (3, 3)
    // and (2, 3) turn back to floor.
    press(e, {'1', 'd'});
    arrow(e, kLeft, 3);
    press(e, {'d'});
    EXPECT_EQ(row(4), "#.####.........#") << screenDump();
    press(e, {'u'});
    EXPECT_EQ(row(4), "#....#.........#") << "one undo takes the whole stroke back";
    press(e, {'U'});
    EXPECT_EQ(row(4), "#.####.........#");
}

// The steps build on each other, so the cursor has to be followed. The fill covers (1, 1) to (4,
// 3), the outline (4, 3) to (8, 5), and the copy is pasted with its top left at (10, 3). Changing
// one move shifts every row expected after it.
TEST_F(EditorTest, RectangleFillOutlineCopyCutAndPaste) {
    Editor e = fresh();
    press(e, {'m'});
    arrow(e, kRight, 3);
    arrow(e, kDown, 2);
    EXPECT_TRUE(onScreen("RECT"));
    press(e, {'2'});
    EXPECT_EQ(row(2), "#S^^^..........#") << "the start shows over the tile" << screenDump();
    EXPECT_EQ(e.model().type(1, 1), Flame);
    EXPECT_EQ(row(4), "#^^^^..........#");
    press(e, {'1', 'm'});
    arrow(e, kRight, 4);
    arrow(e, kDown, 2);
    press(e, {'o'});
    EXPECT_EQ(row(4), "#^^^#####......#") << screenDump();
    EXPECT_EQ(row(5), "#...#...#......#");
    EXPECT_EQ(row(6), "#...#####......#");
    // Copy the outlined room and paste it to its right.
    press(e, {'m'});
    // The second corner lies up and to the left of the mark, so the copy also shows that the
    // corners may be given in either order. It leaves the cursor on (4, 3), from which six steps
    // right reach the paste position.
    arrow(e, kLeft, 4);
    arrow(e, kUp, 2);
    press(e, {'y'});
    arrow(e, kRight, 6);
    press(e, {'P'});
    EXPECT_EQ(row(4), "#^^^#####.######") << screenDump();
    EXPECT_EQ(row(5), "#...#...#.#...##");
    // Cut leaves floor behind.
    press(e, {'m'});
    // A paste leaves the cursor at the top left of what it pasted, so the cut takes (10, 3) and
    // (11, 3). With the gap already at column 9, the row then has three floor cells.
    arrow(e, kRight, 1);
    press(e, {'x'});
    EXPECT_EQ(row(4), "#^^^#####...####") << screenDump();
}

TEST_F(EditorTest, FloodFillAndStartPlacement) {
    Editor e = fresh();
    press(e, {'1'});
    arrow(e, kRight, 2);
    // The 2 paints (3, 1) first, so the fill starts on a flame surrounded by other tiles and has
    // nothing more to change.
    press(e, {'2', 'f'});
    EXPECT_EQ(e.model().grid().count(Flame), 1) << "the region of a lone tile is itself";
    arrow(e, kRight);
    press(e, {'f'});
    // The inside of the room is 14 x 6 = 84 squares. The wall painted on (1, 1) and the exit are
    // left out, and the lone flame at (3, 1) counts with the filled ones: 82.
    EXPECT_EQ(e.model().grid().count(Flame), 14 * 6 - 2) << "the wall and the exit are not floor";
    arrow(e, kRight, 2);
    press(e, {'s'});
    EXPECT_EQ(e.model().start(), (check::Square{6, 1}));
    EXPECT_EQ(row(2), "##^^^^S^^^^^^^^#") << screenDump();
}

TEST_F(EditorTest, CaptionLineShowsWhereTheGameCutsIt) {
    Editor e = fresh();
    press(e, {'c'});
    // 60 + 10 = 70 characters, 12 over the limit. The prompt keeps and counts them all while
    // typing; the cut comes with Enter.
    typeText(e, std::string(60, 'a') + "bcdefghijk");
    EXPECT_TRUE(onScreen("70 of 58 characters")) << screenDump();
    // The text starts at column 0 of the last row, so column 58 holds the 59th character, the
    // first one the game would not show.
    EXPECT_EQ(testconsole::screen().cell(58, 24).attribute, 0x4F) << "the cut part is red";
    press(e, {keys::kEnter});
    EXPECT_EQ(e.model().caption(), std::string(58, 'a'));
    // Control characters are not typed into it.
    press(e, {'c', keys::kBackspace, keys::kBackspace, '\a', 'Z', keys::kEnter});
    EXPECT_EQ(e.model().caption(), std::string(56, 'a') + "Z");
    press(e, {'u'});
    EXPECT_EQ(e.model().caption(), std::string(58, 'a'));
}

TEST_F(EditorTest, ResizeAsksForTheSizeAndRefusesImpossibleOnes) {
    Editor e = fresh();
    press(e, {'r'});
    // The proposed text "16 8" has four characters, so the last two Backspaces meet an empty line
    // and must do no harm.
    for (int i = 0; i < 6; ++i) press(e, {keys::kBackspace});
    typeText(e, "20 3");
    press(e, {keys::kEnter});
    EXPECT_EQ(e.model().width(), 20);
    EXPECT_EQ(e.model().height(), 3);
    // The top row keeps its 16 walls, and the four columns added on the right are floor: a resize
    // does not rebuild the border.
    EXPECT_EQ(row(1), "################....") << screenDump();
    press(e, {'r', keys::kBackspace, keys::kBackspace, keys::kBackspace, keys::kBackspace});
    typeText(e, "0 5");
    press(e, {keys::kEnter});
    EXPECT_TRUE(onScreen("refused")) << screenDump();
    EXPECT_EQ(e.model().width(), 20);
    // One undo goes from 20 x 3 to 16 x 8, so the refused size left no step in the history.
    press(e, {'u'});
    EXPECT_EQ(e.model().width(), 16);
}

TEST_F(EditorTest, SaveWritesWhatTheGameReadsBackAndKeepsCrLf) {
    const std::string file = "5\r\n3\r\n111111040111111\r\n1 1\r\nTiny\r\n";
    Editor e = open("crlf.txt", file);
    EXPECT_FALSE(e.model().modified());
    // The cursor opens on the start (1, 1), which is index 1 * 5 + 1 = 6 of the map line, so just
    // the seventh digit changes in the file.
    press(e, {'2'});
    press(e, {'w'});
    const std::string saved = readAll(dir.path() / "crlf.txt");
    EXPECT_EQ(saved, "5\r\n3\r\n111111240111111\r\n1 1\r\nTiny\r\n");
    std::istringstream in(saved);
    Level level;
    Player player;
    // Reads the saved bytes with the game's own loader, so the test compares the two readers and
    // not merely the editor with itself.
    const Caption caption = level.load(in, player);
    ASSERT_EQ(level.width * level.height, 15);
    for (std::int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(level.tileAt(i % 5, i / 5)->type(),
                  e.model().grid().types[static_cast<std::size_t>(i)]);
    EXPECT_EQ(player.x, 1);
    EXPECT_EQ(std::string(caption.text), "Tiny");
    EXPECT_FALSE(e.model().modified());
    EXPECT_TRUE(onScreen("saved crlf.txt"));
}

// The header promises 3 x 2 = 6 tiles and the map line has 4. Saving fills the missing two with 0
// and cuts the caption to 58 characters, though no tile was edited in between.
TEST_F(EditorTest, ABadlyFormedFileIsSaidSoAndSavedNormalisedOnlyOnSave) {
    const std::string file = "3\n2\n1040\n1 0\n" + std::string(70, 'c') + "\n";
    Editor e = open("short.txt", file);
    EXPECT_TRUE(onScreen("the game reads this file differently")) << screenDump();
    press(e, {'n'});
    EXPECT_TRUE(onScreen("the map line has 4 of the 6 characters")) << screenDump();
    EXPECT_TRUE(onScreen("the caption is 70 characters long"));
    press(e, {'x'});
    EXPECT_EQ(readAll(dir.path() / "short.txt"), file) << "opening changes nothing on disk";
    press(e, {'w'});
    EXPECT_EQ(readAll(dir.path() / "short.txt"),
              "3\n2\n104000\n1 0\n" + std::string(58, 'c') + "\n");
}

TEST_F(EditorTest, AFileChangedOnDiskIsNotOverwrittenWithoutAsking) {
    Editor e = open("level.txt", "3\n1\n140\n0 0\nx\n");
    // The edit exists in the editor's model alone until the save: 140 has become 240 there, while
    // the line below gives the file on disk other contents.
    press(e, {'2'});
    dir.write("level.txt", "3\n1\n111\n0 0\nsomeone else's, and longer\n");
    press(e, {'w'});
    EXPECT_TRUE(onScreen("changed on disk")) << screenDump();
    // Refusing has to leave both sides as they were: the other file stays on disk, and the edit
    // stays in the editor so that the next save can still write it.
    press(e, {'n'});
    EXPECT_EQ(readAll(dir.path() / "level.txt"), "3\n1\n111\n0 0\nsomeone else's, and longer\n");
    press(e, {keys::kCtrlS});  // Ctrl-S
    press(e, {'y'});
    EXPECT_EQ(readAll(dir.path() / "level.txt"), "3\n1\n240\n0 0\nx\n");
    // Saved now: the next save needs no question.
    press(e, {'1', 'w'});
    EXPECT_EQ(readAll(dir.path() / "level.txt"), "3\n1\n140\n0 0\nx\n");
}

// Four editors cover the ways out: save on quitting, quit with nothing changed, quit after undoing
// the one change, and quit without saving. The undo case holds because being modified is a matter
// of matching the file, not of having pressed keys.
TEST_F(EditorTest, QuittingWithUnsavedChangesAsksFirst) {
    Editor e = fresh("new.txt");
    press(e, {'q'});
    EXPECT_FALSE(e.done()) << "a new level is unsaved";
    EXPECT_TRUE(
        onScreen("Unsaved changes. Save them? y saves, n quits without saving, Esc goes back"))
        << screenDump();
    press(e, {keys::kEscape});
    EXPECT_FALSE(e.done());
    press(e, {'q', 'y'});
    EXPECT_TRUE(e.done());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "new.txt"));

    Editor other = open("other.txt", "3\n1\n140\n0 0\nx\n");
    press(other, {'q'});
    EXPECT_TRUE(other.done()) << "nothing changed: no question";
    Editor third = open("third.txt", "3\n1\n140\n0 0\nx\n");
    press(third, {'2', 'u', 'q'});
    EXPECT_TRUE(third.done()) << "undone back to the file";
    Editor fourth = open("fourth.txt", "3\n1\n140\n0 0\nx\n");
    press(fourth, {'2', 'q', 'n'});
    EXPECT_TRUE(fourth.done());
    EXPECT_EQ(readAll(dir.path() / "fourth.txt"), "3\n1\n140\n0 0\nx\n");
}

TEST_F(EditorTest, ARecoveryFileAfterAHangUpIsOfferedBack) {
    Editor e = open("level.txt", "4\n1\n1040\n0 0\ncap\n");
    press(e, {'2'});
    arrow(e, kRight);
    press(e, {'6'});
    // What the hook does when the terminal hangs up.
    edit::armRecovery(&e);
    sys::runFatalHook();
    edit::armRecovery(nullptr);
    const std::string recoveryFile = edit::recoveryPath("level.txt");
    ASSERT_TRUE(std::filesystem::exists(recoveryFile));
    const std::string recovery = readAll(recoveryFile);
    // The flame went on (0, 0) and the 6 on (1, 0), so 1040 becomes 2640. The recovery file is a
    // whole level in the usual format, which is why readLevel can take it back.
    EXPECT_EQ(recovery, "4\n1\n2640\n0 0\ncap\n");
    EXPECT_EQ(readAll(dir.path() / "level.txt"), "4\n1\n1040\n0 0\ncap\n")
        << "the level itself stays";

    // A second editor stands in for the next run of the program: it reads the level from disk,
    // which still lacks the edits, and learns of them through the offers alone.
    Editor next("level.txt", edit::readLevel(readAll(dir.path() / "level.txt")), false);
    next.offerRecoveries(edit::RecoveryOffers(edit::findRecoveries("level.txt").offers,
                                              readAll(dir.path() / "level.txt")));
    next.draw();
    EXPECT_TRUE(onScreen("Restore it?")) << screenDump();
    press(next, {'y'});
    EXPECT_EQ(next.model().grid().types, e.model().grid().types);
    // Restored tiles differ from the file on disk, so the level counts as unsaved until w writes
    // it.
    EXPECT_TRUE(next.model().modified());
    press(next, {'w'});
    EXPECT_FALSE(std::filesystem::exists(recoveryFile)) << "saving supersedes the recovery file";
    // The hook runs again after the save to show that it writes for unsaved changes only;
    // otherwise each hang-up would leave a recovery file to be offered.
    edit::armRecovery(&next);
    sys::runFatalHook();
    edit::armRecovery(nullptr);
    EXPECT_FALSE(std::filesystem::exists(recoveryFile)) << "nothing unsaved, nothing written";
}

// A tile is three columns by three rows on screen. With the view beginning at map column 0 and row
// -1, tile (x, y) has its top left at column 3 * x, row 3 * (y + 1), so the cursor's tile (2, 1)
// is at column 6, row 6.
TEST_F(EditorTest, GameViewDrawsTheTilesAsTheGameDoesAroundTheCursor) {
    Editor e = fresh();
    press(e, {'2'});  // a flame under the cursor, drawn over by the player glyph
    arrow(e, kRight);
    press(e, {'2'});
    press(e, {keys::kTab});
    EXPECT_EQ(e.view(), edit::View::Game);
    // The cursor on (2, 1): as for a player starting there, the view is columns 0 to 11 and
    // rows -1 to 6; tile (0, 0) is at console column 0, row 3.
    EXPECT_EQ(testconsole::screen().cell(0, 3).attribute, 119) << screenDump();
    EXPECT_EQ(at(6, 6), " 0>") << screenDump();
    EXPECT_EQ(at(3, 6), " ^ ") << "the flame beside the player";
    EXPECT_EQ(testconsole::screen().cell(3, 6).attribute, 12);
    // Flames move on once a second, as in the game.
    testconsole::advance(1000);
    e.draw();
    EXPECT_EQ(at(3, 6), "^ ^");
    EXPECT_TRUE(onScreen("(2, 1) flame"));
    // Walking right scrolls as the game scrolls: at column 10 the view becomes columns 1 to 12.
    arrow(e, kRight, 8);
    // The view now begins at map column 1, so tile 10 starts at console column 3 * 9 = 27. Adding
    // 1 to the column, and looking at row 7 instead of 6, gives the middle cell of the player's
    // glyph.
    EXPECT_EQ(testconsole::screen().cell(3 * (10 - 1) + 1, 7).ch, U'|') << screenDump();
    press(e, {keys::kTab});
    EXPECT_EQ(e.view(), edit::View::Plan);
}

TEST_F(EditorTest, TheVerdictFollowsEveryChangeAndThePathCanBeShown) {
    Editor e = fresh();
    // The exit is 13 columns and 5 rows from the start, and 13 + 5 = 18 steps, since moves go
    // along rows and columns only.
    EXPECT_TRUE(onScreen("needs 1 hp; best path 18 steps")) << screenDump();
    press(e, {'v'});
    int marks = 0;
    for (int r = 1; r <= 8; ++r)
        for (char c : row(r)) marks += c == 'o';
    // A path of 18 steps enters 18 squares, the last of them the exit, which keeps its own sign:
    // 17 marks.
    EXPECT_EQ(marks, 17) << "every square between start and exit" << screenDump();
    arrow(e, kRight, 12);
    arrow(e, kDown, 5);
    EXPECT_EQ(e.cursor(), (check::Square{13, 6}));
    arrow(e, kRight);
    press(e, {'0'});
    EXPECT_TRUE(onScreen("error: no exit")) << screenDump();
    press(e, {'u'});
    EXPECT_FALSE(onScreen("error:"));
    // Wall the start in.
    arrow(e, kLeft, 12);
    arrow(e, kUp, 5);
    // The room's border already closes the start on the left and above. Walls on (2, 1) and (1, 2)
    // close the other two sides; the one on (2, 2) is merely on the cursor's way between them.
    press(e, {'1'});
    arrow(e, kDown);
    press(e, {'1'});
    arrow(e, kLeft);
    press(e, {'1'});
    EXPECT_TRUE(onScreen("error: no exit can be reached")) << screenDump();
}

// On a map this size a key press only marks the verdict stale, and idle() or idleInBackground()
// brings it up to date. The small rooms in the other tests get their verdict at once, so they
// never call either.
TEST_F(EditorTest, OnABigLevelTheAnalysisWaitsForAPauseAndSaysItIsStale) {
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(300, 300);
    Editor e("big.txt", std::move(loaded), true);
    e.draw();
    EXPECT_TRUE(onScreen("stale")) << "not analysed before the editor is up";
    e.idle();
    e.draw();
    EXPECT_FALSE(onScreen("stale"));
    press(e, {'2'});
    EXPECT_TRUE(onScreen("stale")) << screenDump();
    e.idle();
    e.draw();
    EXPECT_FALSE(onScreen("stale"));
    EXPECT_TRUE(onScreen("needs 1 hp")) << screenDump();
    // Beside the editor: keys go on while it runs, and a result for an older level is not the
    // verdict of this one.
    press(e, {'0'});
    // The background analysis works on the level as it is at this call. The 4 pressed next changes
    // the level, so the result that arrives is already out of date and the verdict must still be
    // called stale.
    e.idleInBackground();
    press(e, {'4'});
    while (e.verdict().analysing()) e.poll();
    EXPECT_TRUE(e.verdict().stale(e.model()));
    e.idleInBackground();
    while (e.verdict().analysing()) e.poll();
    e.draw();
    EXPECT_FALSE(onScreen("stale")) << screenDump();
    EXPECT_TRUE(onScreen("best path 0 steps")) << "the start is the exit now" << screenDump();
}

// The 79 allowed leaves the last of the 80 columns empty on each line, so a help line that fills
// the row, and may have been cut there, fails the test.
TEST_F(EditorTest, HelpShowsEveryKeyAndAnyKeyGoesBack) {
    Editor e = fresh();
    press(e, {'?'});
    EXPECT_TRUE(onScreen("labyrinth-edit keys")) << screenDump();
    EXPECT_TRUE(onScreen("flood-fill"));
    // Every line of the help is shown whole: none runs into the screen's last column.
    for (int r = 0; r < console::kRows; ++r) EXPECT_LE(row(r).size(), 79u) << row(r);
    EXPECT_TRUE(onScreen("Home End    to the row's ends")) << screenDump();
    press(e, {'x'});
    EXPECT_FALSE(onScreen("labyrinth-edit keys"));
    EXPECT_EQ(e.model().type(1, 1), Floor) << "the key that closes help does nothing else";
    press(e, {keys::kPrefixKeypad, keys::kF1});  // F1
    EXPECT_TRUE(onScreen("labyrinth-edit keys"));
}

TEST_F(EditorTest, CaptionsFromAFileNeverReachTheScreenAsControlCharacters) {
    Editor e = open("evil.txt", "3\n1\n140\n0 0\n\x1b]0;pwned\x07\x1b[2J\n");
    // The screen model keeps the characters; what the terminal is sent for each cell is its
    // display character, never a control character.
    int controls = 0;
    for (int r = 0; r < console::kRows; ++r)
        for (int c = 0; c < console::kColumns; ++c) {
            const char32_t ch = testconsole::screen().cell(c, r).ch;
            const char32_t shown = console::displayChar(ch);
            // Adds 1 for each character below 0x20 still held in the screen model. The caption
            // brings three, so a count of 0 would mean that they were dropped before reaching the
            // screen and that the display check had nothing to prove.
            controls += ch < 0x20;
            EXPECT_TRUE(shown >= 0x20 && shown != 0x7F && (shown < 0x80 || shown >= 0xA0));
        }
    EXPECT_EQ(controls, 3) << "the caption's ESC, BEL and ESC are on the screen as characters";
    EXPECT_TRUE(onScreen("]0;pwned")) << screenDump();
}

TEST_F(EditorTest, MouseDragPaintsOnThePlan) {
    Editor e = fresh();
    press(e, {'2'});
    using console::MouseAction;
    // Mouse positions are console cells, so row 3 is map row 2 and the drag covers (3, 2) to (5,
    // 2). It paints flame because the 2 pressed before it also made flame the tile in use.
    testconsole::mouse({3, 3, MouseAction::Press});
    testconsole::mouse({4, 3, MouseAction::Drag});
    testconsole::mouse({5, 3, MouseAction::Drag});
    testconsole::mouse({5, 3, MouseAction::Release});
    // No key is added: this call lets the editor work through the mouse reports already queued,
    // and draws.
    press(e, {});
    EXPECT_EQ(row(3), "#..^^^.........#") << screenDump();
    press(e, {'u'});
    EXPECT_EQ(row(3), "#..............#") << "a drag is one step";
    // The pair typed without a report behind it (a fuzzer can) paints nothing.
    press(e, {console::keys::kPrefixKeypad, console::keys::kMouse});
    EXPECT_EQ(row(3), "#..............#") << screenDump();
}

}  // namespace

namespace {

// A save renames a new file over the old one, and a rename onto the link's own name would replace
// the link with a plain file. The save therefore has to act on real.txt, and both halves are
// checked: the link is still a link, and its target has the new bytes.
TEST(EditorFiles, SavingALinkedLevelWritesWhereTheLinkPointsAndKeepsTheLink) {
    ScratchDir dir("labyrinth-edit-link");
    dir.write("real.txt", "3\n1\n140\n0 0\nx\n");
    std::filesystem::create_symlink("real.txt", dir.path() / "link.txt");
    testconsole::reset();
    Editor e("link.txt", edit::readLevel("3\n1\n140\n0 0\nx\n"), false);
    testconsole::key('2');
    e.handleKey(console::readKey());
    ASSERT_TRUE(e.save());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.txt"));
    EXPECT_EQ(readAll(dir.path() / "real.txt"), "3\n1\n240\n0 0\nx\n");
}

}  // namespace

namespace {

TEST(EditorPlayTest, TheGameGetsTheLevelShownAndTheEditorComesBackAsItWas) {
    ScratchDir dir("labyrinth-edit-play");
    dir.write("level.txt", "3\n1\n140\n0 0\nx\n");
    testconsole::reset();
    Editor e("level.txt", edit::readLevel("3\n1\n140\n0 0\nx\n"), false);
    std::string given;
    // Stands in for running the game: it keeps the level text it is handed, and the string it
    // returns becomes the editor's message.
    e.playTest = [&](const std::string& text) {
        given = text;
        return std::string("played");
    };
    testconsole::keys({keys::kPrefixExtended, keys::kRight, '2', 'p'});
    while (testconsole::pending() > 0) e.handleKey(console::readKey());
    EXPECT_EQ(given, "3\n1\n120\n0 0\nx\n") << "the unsaved change is played";
    EXPECT_EQ(readAll(dir.path() / "level.txt"), "3\n1\n140\n0 0\nx\n") << "the file is not";
    EXPECT_EQ(e.message(), "played");
    EXPECT_TRUE(e.model().modified());
    EXPECT_EQ(e.cursor(), (check::Square{1, 0}));
}

}  // namespace

namespace {

// The editor as an author meets it: prompts that show only what they ask, tiles chosen without
// painting, keys that say what they do.

TEST_F(EditorTest, TheCaptionPromptHidesTheVerdictItIsWrittenOver) {
    // The header expected below is 58 characters long and the verdict on the same row is over 60.
    // If the row were not cleared first, the verdict's tail would remain and the comparison of the
    // whole row would fail.
    Editor e = fresh();
    ASSERT_GT(row(23).size(), 60u) << "the verdict is longer than the prompt's header";
    press(e, {'c', 'x'});
    EXPECT_EQ(row(23), "Caption: 1 of 58 characters; Enter keeps it, Esc leaves it")
        << screenDump();
}

// The first key decides: a character drops the proposed "16 8" and starts afresh, while Backspace
// keeps it for editing, so 8 then 9 turns "16 8" into "16 9".
TEST_F(EditorTest, TypingAtTheSizePromptReplacesTheSizeProposed) {
    struct Case {
        std::vector<int> keys;
        std::int32_t width, height;
    } cases[] = {
        {{'3', '0', ' ', '1', '2', 13}, 30, 12},  // typing replaces "16 8"
        {{8, '9', 13}, 16, 9},                    // Backspace edits it
        {{13}, 16, 8},                            // Enter keeps it
    };
    for (const Case& c : cases) {
        testconsole::reset();
        Editor e = fresh();
        press(e, {'r'});
        for (int k : c.keys) press(e, {k});
        EXPECT_EQ(e.model().width(), c.width) << screenDump();
        EXPECT_EQ(e.model().height(), c.height);
    }
}

TEST_F(EditorTest, TChoosesTheTileAndEPicksItUpWithoutPainting) {
    Editor e = fresh();
    arrow(e, kRight);
    press(e, {'t', '2'});
    EXPECT_EQ(e.model().type(2, 1), Floor) << "t paints nothing";
    EXPECT_FALSE(e.model().canUndo());
    // The string is the part of the palette that comes before flame, 21 characters, so its length
    // is the column where flame's entry starts. It has to follow the palette's wording.
    EXPECT_EQ(testconsole::screen().cell(std::string("0 . floor  1 # wall  ").size(), 21).attribute,
              0x70)
        << "the palette shows flame in use\n"
        << screenDump();
    press(e, {'f'});
    EXPECT_EQ(e.model().type(2, 1), Flame) << "the flood fill takes the chosen tile";
    press(e, {'u'});
    // From (2, 1) this reaches (2, 0) on the border. The eyedropper needs a real wall to pick up,
    // as wall has not been chosen in this test by any other key.
    arrow(e, kUp);  // onto the wall round the room
    press(e, {'e'});
    arrow(e, kDown);
    press(e, {'f'});
    EXPECT_EQ(e.model().type(2, 1), Wall) << "the eyedropper took the wall";
    press(e, {'t', 'z'});
    EXPECT_NE(e.message().find("tile in use stays wall"), std::string::npos) << e.message();
}

// Choosing the tile with t matters here: a plain 1 would paint the start square at once. With t,
// the square under the cursor is painted when the first move leaves it, so d pressed by mistake
// changes nothing.
TEST_F(EditorTest, DrawModePaintsOnlyWhenTheCursorMoves) {
    Editor e = fresh();
    press(e, {'t', '1', 'd'});
    EXPECT_EQ(e.model().type(1, 1), Floor) << "d alone leaves the start square as it is";
    EXPECT_TRUE(onScreen("needs 1 hp; best path")) << "no warning of a start on a wall\n"
                                                   << screenDump();
    // Moves from (1, 1) to (3, 1), so three squares are painted: the one left and the two reached.
    // The first shows as S in the plan, because the start is drawn over its tile, so it is checked
    // through the model.
    arrow(e, kRight, 2);
    press(e, {27});
    EXPECT_EQ(e.model().type(1, 1), Wall) << "the square left and the squares reached";
    EXPECT_EQ(row(2), "#S##...........#") << screenDump();
    press(e, {'u'});
    EXPECT_EQ(row(2), "#S.............#") << "one step";
}

TEST_F(EditorTest, KeysThatDoNothingSaySoAndPointToTheHelp) {
    for (int code : {int{'5'}, int{'7'}, int{'j'}, 0x01}) {
        Editor e = fresh();
        press(e, {code});
        EXPECT_NE(e.message().find("does nothing"), std::string::npos) << code;
        EXPECT_NE(e.message().find("? lists the keys"), std::string::npos) << e.message();
        EXPECT_FALSE(e.model().canUndo());
    }
    Editor e = fresh();
    press(e, {0, 60});  // F2
    EXPECT_EQ(e.message(), "that key does nothing here: ? lists the keys");
}

TEST_F(EditorTest, EndingAMarkSaysSo) {
    for (int end : {int{'m'}, 27}) {
        Editor e = fresh();
        press(e, {'m'});
        arrow(e, kRight);
        press(e, {end});
        EXPECT_EQ(e.message(), "mark ended");
        EXPECT_FALSE(onScreen("corner marked")) << screenDump();
        EXPECT_FALSE(onScreen("RECT"));
    }
}

// X swaps left and right, Y swaps top and bottom, and Z turns a quarter clockwise: the left column
// "^" over "=" becomes the top row "=^". Two turns make a half turn and four give the copy back as
// it was.
TEST_F(EditorTest, TheCopyTurnsAndMirrorsBeforeItIsPasted) {
    // The copy: "^+" over "=E", from (1, 1) to (2, 2); pasted with its top left at (5, 1).
    struct Case {
        std::vector<int> turns;
        std::vector<std::string> rows;  // (5, 1) on, as the plan shows them
    } cases[] = {
        {{}, {"^+", "=E"}},    {{'X'}, {"+^", "E="}},      {{'Y'}, {"=E", "^+"}},
        {{'Z'}, {"=^", "E+"}}, {{'Z', 'Z'}, {"E=", "+^"}}, {{'Z', 'Z', 'Z', 'Z'}, {"^+", "=E"}},
    };
    for (const Case& c : cases) {
        testconsole::reset();
        Editor e = fresh();
        press(e, {'2'});
        arrow(e, kRight);
        press(e, {'6'});
        arrow(e, kDown);
        press(e, {'4'});
        arrow(e, kLeft);
        // The mark is at the bottom left, (1, 2), and the cursor goes to the top right, (2, 1).
        // The copy must come out the same as from the other two corners, and three steps right
        // then reach (5, 1).
        press(e, {'3', 'm'});
        arrow(e, kRight);
        arrow(e, kUp);
        press(e, {'y'});
        arrow(e, kRight, 3);
        for (int t : c.turns) press(e, {t});
        press(e, {'P'});
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(row(2 + static_cast<int>(r)).substr(5, 2), c.rows[r])
                << c.turns.size() << " turns\n"
                << screenDump();
    }
}

// S on the plan is a position drawn over a tile, not a tile itself. Copying (1, 1) and (2, 1)
// therefore takes a wall and a floor, and pasting at (6, 1) puts down that wall and no second
// start.
TEST_F(EditorTest, AStartInsideACopyStaysWhereItIs) {
    Editor e = fresh();
    press(e, {'1'});  // a wall under the start
    press(e, {'m'});
    arrow(e, kRight);
    press(e, {'y'});
    arrow(e, kRight, 4);
    press(e, {'P'});
    EXPECT_EQ(e.model().start(), (check::Square{1, 1}));
    EXPECT_EQ(row(2), "#S....#........#") << "the tile under the start is copied, not the start\n"
                                          << screenDump();
}

TEST_F(EditorTest, GPlayTestsFromTheCursorAndLeavesTheStartAlone) {
    Editor e = fresh();
    std::string given;
    e.playTest = [&](const std::string& text) {
        given = text;
        return std::string("played");
    };
    arrow(e, kRight, 3);
    arrow(e, kDown, 2);
    press(e, {'g'});
    // Width and height stand on lines of their own in a level, so a line with two numbers is the
    // start square. The cursor went from (1, 1) to (4, 3), and that is the start the game is
    // given.
    EXPECT_NE(given.find("\n4 3\n"), std::string::npos) << given;
    EXPECT_EQ(e.model().start(), (check::Square{1, 1}));
    EXPECT_FALSE(e.model().canUndo()) << "the history has no trace of it";
    press(e, {'p'});
    EXPECT_NE(given.find("\n1 1\n"), std::string::npos) << "p plays from the level's start";
}

TEST_F(EditorTest, TheRecoveryOfferKeepsOrDiscardsTheFile) {
    struct Case {
        int answer;
        bool kept;
        const char* said;
    } cases[] = {
        {'n', true, "until the next save"},
        {27, true, "until the next save"},
        {'d', false, "discarded"},
    };
    for (const Case& c : cases) {
        testconsole::reset();
        // Written anew for each case, since the d answer deletes it and the cases share one
        // directory.
        dir.write("level.txt.recovery", "3\n1\n240\n0 0\nx\n");
        Editor e = open("level.txt", "3\n1\n140\n0 0\nx\n");
        e.offerRecoveries(
            edit::RecoveryOffers(edit::findRecoveries("level.txt").offers, "3\n1\n140\n0 0\nx\n"));
        e.draw();
        EXPECT_TRUE(onScreen("d discards it")) << screenDump();
        press(e, {c.answer});
        EXPECT_EQ(std::filesystem::exists(dir.path() / "level.txt.recovery"), c.kept) << c.answer;
        EXPECT_NE(e.message().find(c.said), std::string::npos) << e.message();
        // The recovery file has a flame on this square and the level has a wall, so the check
        // would notice if an answer other than y had restored it.
        EXPECT_EQ(e.model().type(0, 0), Wall) << "the level is the file's";
    }
}

// The three flames cost 5 hp each, 15 in all, so the best path leaves 85 of 100 and needs 16 to
// end with 1 left. Fetching the medkit first brings the need down to 1. The second level is the
// same without the medkit, and there the need is 16.
TEST_F(EditorTest, TheVerdictSaysWhenTheLeastHitPointsTakeAMedkitTheBestPathSkips) {
    // A medkit in a dead end above the start, three flames to the exit.
    Editor e = open("kit.txt", "5\n2\n6111102224\n0 1\nkit\n");
    EXPECT_TRUE(
        onScreen("needs 1 hp via a medkit; best path skips it: 4 steps, 3 flames, 85 hp left"))
        << screenDump();
    Editor plain = open("plain.txt", "5\n2\n0111102224\n0 1\nplain\n");
    EXPECT_TRUE(onScreen("needs 16 hp; best path")) << screenDump();
}

TEST_F(EditorTest, DroppingTheOldestUndoStepsIsSaidOnScreen) {
    Editor e = fresh();
    e.model().setHistoryBudget(4 * 1024);
    bool said = false;
    // Flame and the other tile take turns so that each press really changes the square and adds a
    // step. The loop ends at the first frame that shows the message, before another key can
    // replace it; 200 is only a limit in case it never comes.
    for (int i = 0; i < 200 && !said; ++i) {
        press(e, {i % 2 == 0 ? '2' : '3'});
        said = onScreen("undo step was dropped: the history keeps 4 KB") ||
               onScreen("undo steps were dropped: the history keeps 4 KB");
    }
    EXPECT_TRUE(said) << screenDump();
    EXPECT_LE(e.model().historyBytes(), 4u * 1024u);
}

// Two analyses overlap: the slow one begun for the big room, and the one made at once for the
// resized level. The late result has to be collected without being shown, or the screen would
// speak of a level that is gone.
TEST_F(EditorTest, AnOlderAnalysisFinishingLateNeverReplacesANewerVerdict) {
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(300, 300);
    Editor e("big.txt", std::move(loaded), true);
    e.idleInBackground();  // the 300 x 300 room, analysed beside the editor
    ASSERT_TRUE(e.verdict().analysing());
    // Resized to a small level, analysed at once: its exit is cut away.
    press(e, {'r'});
    typeText(e, "10 5");
    press(e, {13});
    ASSERT_EQ(e.model().width(), 10);
    ASSERT_FALSE(e.verdict().stale(e.model()));
    while (e.verdict().analysing()) e.poll();
    e.draw();
    EXPECT_FALSE(e.verdict().stale(e.model()));
    EXPECT_TRUE(onScreen("error: no exit")) << screenDump();
}

// Wherever the cursor was, a resize, its undo and its redo leave it on the map.
TEST_F(EditorTest, TheCursorStaysOnTheMapThroughResizes) {
    struct Case {
        std::int32_t x, y;  // the cursor before
        const char* size;
        check::Square after;
    } cases[] = {
        {14, 6, "5 3", {4, 2}},
        {15, 7, "1 1", {0, 0}},
        {3, 2, "30 20", {3, 2}},
        {15, 0, "4 9", {3, 0}},
        {0, 7, "9 4", {0, 3}},
    };
    for (const Case& c : cases) {
        testconsole::reset();
        Editor e = fresh();
        // Five steps left and five up are more than enough from (1, 1), so the cursor is pinned at
        // (0, 0) and the next two moves can use the case's x and y as they are.
        arrow(e, kLeft, 5);
        arrow(e, kUp, 5);
        arrow(e, kRight, c.x);
        arrow(e, kDown, c.y);
        ASSERT_EQ(e.cursor(), (check::Square{c.x, c.y}));
        press(e, {'r'});
        typeText(e, c.size);
        press(e, {13});
        // Each coordinate is held to the new size on its own: (14, 6) on a 5 x 3 map becomes (4,
        // 2), while (3, 2) on 30 x 20 stays.
        EXPECT_EQ(e.cursor(), c.after) << c.size;
        for (int k : {'u', 'U', 'u'}) {
            press(e, {k});
            EXPECT_TRUE(e.model().inside(e.cursor().x, e.cursor().y))
                << c.size << " after " << static_cast<char>(k) << ": (" << e.cursor().x << ", "
                << e.cursor().y << ")";
        }
        // The cursor's square is drawn, and moving from it works.
        arrow(e, kRight);
        EXPECT_TRUE(e.model().inside(e.cursor().x, e.cursor().y));
    }
}

// Every file the editor writes keeps the line ends of the file it replaces, and a saved file
// keeps its permissions.
TEST_F(EditorTest, EveryFileWrittenKeepsItsLineEndsAndModes) {
    struct Case {
        const char* name;
        const char* ends;
    } cases[] = {{"lf.txt", "\n"}, {"crlf.txt", "\r\n"}};
    for (const Case& c : cases) {
        testconsole::reset();
        const std::string end = c.ends;
        const std::string file = "3" + end + "1" + end + "140" + end + "0 0" + end + "x" + end;
        Editor e = open(c.name, file);
        // Set after the file was opened and before the save. This touches neither the size, the
        // time nor the bytes of the file, so the save asks no question, and the new file put in
        // its place must have the same mode.
        std::filesystem::permissions(dir.path() / c.name, std::filesystem::perms(0640));
        press(e, {'2'});
        // The recovery file first, as a hang-up writes it.
        edit::armRecovery(&e);
        sys::runFatalHook();
        edit::armRecovery(nullptr);
        const std::string changed = "3" + end + "1" + end + "240" + end + "0 0" + end + "x" + end;
        EXPECT_EQ(readAll(edit::recoveryPath((dir.path() / c.name).string())), changed) << c.name;
        press(e, {'w'});
        EXPECT_EQ(readAll(dir.path() / c.name), changed) << c.name;
        EXPECT_EQ(std::filesystem::status(dir.path() / c.name).permissions(),
                  std::filesystem::perms(0640))
            << c.name;
    }
}

// From row 1, PgDn goes to 20, then 39, and a third would reach 58 but stops at the last row, 49.
TEST_F(EditorTest, TheCursorKeysReachEveryEdgeOfABigMap) {
    struct Case {
        std::vector<int> keys;  // each after the prefix 224
        check::Square after;    // from (1, 1) on a 100 x 50 map
    } cases[] = {
        {{79}, {99, 1}},           // End
        {{79, 71}, {0, 1}},        // End, Home
        {{81}, {1, 20}},           // PgDn: the plan's 19 rows
        {{81, 81, 81}, {1, 49}},   // to the last row, no further
        {{81, 73}, {1, 1}},        // PgDn, PgUp
        {{73}, {1, 0}},            // PgUp stops at the top
        {{kLeft, kLeft}, {0, 1}},  // the left edge
    };
    for (const Case& c : cases) {
        testconsole::reset();
        edit::Loaded loaded;
        loaded.model = edit::Model::fresh(100, 50);
        Editor e("big.txt", std::move(loaded), true);
        for (int k : c.keys) press(e, {224, k});
        EXPECT_EQ(e.cursor(), c.after) << c.keys.size() << " keys, first " << c.keys.front();
    }
}

TEST_F(EditorTest, TheGameViewDrawsItsLastColumnAndRow) {
    // The walls are painted in the plan and the cursor is then taken back to (2, 1), because the
    // view follows the cursor: only from there do column 11 and row 6 fall on its last column and
    // row. Tile (1, 6) starts at console row 3 * (6 + 1) = 21.
    Editor e = fresh();
    // Walls on the view's last column (11) and last row (6, the view being rows -1 to 6).
    arrow(e, kRight, 10);
    press(e, {'1'});
    arrow(e, kLeft, 10);
    arrow(e, kDown, 5);
    press(e, {'1'});
    arrow(e, kUp, 5);
    arrow(e, kRight);
    press(e, {9});
    // Tile (11, 1) from console column 33, row 6; tile (1, 6) from column 3, row 21.
    EXPECT_EQ(testconsole::screen().cell(33, 6).attribute, 119) << screenDump();
    EXPECT_EQ(testconsole::screen().cell(3, 21).attribute, 119) << screenDump();
}

// The Windows console scrolls the screen when its last cell is written: a message longer than
// the row goes on on the row above instead.
TEST_F(EditorTest, TheLastRowsLastCellIsNeverWritten) {
    // The message has 7 + 94 = 101 characters, too long for one row of 80, and rowText allows just
    // 79 on the last one. The name has no blanks, so joining the two rows loses nothing where the
    // text breaks.
    const std::string name = std::string(90, 'n') + ".txt";
    Editor e = open(name, "3\n1\n140\n0 0\nx\n");
    ASSERT_EQ(row(23).substr(0, 7), "opened ") << screenDump();
    EXPECT_EQ(row(23) + row(24), "opened " + name) << screenDump();
    EXPECT_EQ(testconsole::screen().text(23, 78, 1), "n") << "the rows above the last are full";
    EXPECT_EQ(testconsole::screen().text(24, 79, 1), " ") << screenDump();
}

// The exit code alone does not tell how the game ended: 0 goes with a win, with a game over and
// with no word at all, so the ending text decides among them. The text may end in LF or CRLF. The
// codes 130 and 143 are the usual 128 + 2 and 128 + 15 of a program stopped by an interrupt or a
// termination signal.
TEST(PlayTestEnding, HowTheGameEndedInWords) {
    struct Case {
        int code;
        const char* ending;
        const char* said;
    } cases[] = {
        {0, "won\n", "the player reached the exit"},
        {0, "won\r\n", "the player reached the exit"},
        {0, "game over\n", "game over"},
        {130, "", "interrupted"},
        {143, "", "interrupted"},
        {1, "", "could not open its level list"},
        {0, "", "stopped before either banner (exit code 0)"},
    };
    for (const Case& c : cases) {
        const std::string said = edit::playTestEnding(c.code, c.ending);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("ended with"), std::string::npos);
    }
}

}  // namespace

namespace {

// A level whose header says 3 then -2 has no cells; sized 12 x 7 and undone, it is the level as
// read again, its size in the title as the file gives it, and redone it is 12 x 7 again.
TEST_F(EditorTest, AResizeOfALevelWithANegativeSideUndoesToTheSizeRead) {
    Editor e = open("neg.txt", "3\n-2\n\n0 0\n\n");
    EXPECT_NE(row(0).find("3 x -2"), std::string::npos) << screenDump();
    press(e, {'r'});
    typeText(e, "12 7");
    press(e, {13});
    EXPECT_EQ(e.model().width(), 12);
    EXPECT_NE(row(0).find("12 x 7"), std::string::npos) << screenDump();
    press(e, {'u'});
    EXPECT_FALSE(e.model().hasCells());
    EXPECT_NE(row(0).find("3 x -2"), std::string::npos) << screenDump();
    press(e, {'U'});
    EXPECT_EQ(e.model().height(), 7);
    EXPECT_NE(row(0).find("12 x 7"), std::string::npos) << screenDump();
}

// The start square moved by s comes back with u: the plan shows it where it was.
TEST_F(EditorTest, UndoShowsAMovedStartSquareBackInItsPlace) {
    Editor e = fresh();
    // Moves to (4, 1), so S is expected at index 4 of the row. The undo must bring back the start
    // in the model and on the plan, and the last two checks look at each.
    arrow(e, kRight, 3);
    press(e, {'s'});
    EXPECT_EQ(row(2).substr(0, 6), "#...S.") << screenDump();
    press(e, {'u'});
    EXPECT_EQ(row(2).substr(0, 6), "#S....") << screenDump();
    EXPECT_EQ(e.model().start(), (check::Square{1, 1}));
}

}  // namespace
