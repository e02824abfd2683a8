// The level view's keys: one table of the codes, the help line and the action of every key, from
// which the help screen and the hint for a key that does nothing are made, and the commands only
// keys run.
#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "console/keys.h"
#include "editor.h"
#include "help_screen.h"
#include "key_table.h"
#include "level/tile_table.h"
#include "tile_glyphs.h"
#include "tile_names.h"

namespace edit {

namespace keys = console::keys;

namespace {

// Said through `std::string(...)` by each command that refuses to work on an empty level, so that
// a digit, d and m answer alike.
constexpr std::string_view kNoCells = "the level has no cells: give it a size with r";
constexpr std::string_view kNothingCopied = "nothing copied yet: mark a corner with m, then y";

}  // namespace

// Nested in Editor, so its functions and the table's lambdas can reach the editor's own state. It
// holds no data per editor: each function is static and is handed the Editor it acts on, which
// lets one table serve as plain data for the lookup, the help and the hints.
struct Editor::Keys {
    using Binding = KeyBinding<Editor>;

    // The tile is taken into use before the check for cells, so on an empty level the digit still
    // chooses the tile although nothing is painted.
    static void putTile(Editor& e, std::int32_t type) {
        e.tile_ = type;
        if (!e.model_.hasCells()) return e.say(std::string(kNoCells));
        e.model_.set(e.cursor_.x, e.cursor_.y, type);
    }

    // A key with a character while a corner is marked.
    static void marked(Editor& e, int code) {
        // The mark and the cursor are opposite corners, and the cursor may have moved to any side
        // of the mark. The size text is made once here, for whichever message follows.
        const Rect r = Rect::spanning(e.mark_, e.cursor_);
        const std::string size = std::to_string(r.width()) + " x " + std::to_string(r.height());
        // The digit's character becomes the tile's number, '3' giving 3. That tile also stays in
        // use after the fill, as if it had been chosen on its own.
        if (isTileDigit(code)) {
            e.tile_ = code - '0';
            e.model_.fill(r, e.tile_);
            e.say("filled " + size + " with " + tileName(e.tile_));
        } else if (code == 'o') {
            e.model_.outline(r, e.tile_);
            e.say("outlined " + size + " with " + tileName(e.tile_));
        } else if (code == 'y' || code == 'x') {
            // Copy before fill: for x the squares turn to Floor on the next line, and the other
            // order would leave only floor in the copy.
            e.clip_ = e.model_.copy(r);
            if (code == 'x') e.model_.fill(r, Floor);
            e.say((code == 'x' ? "cut " : "copied ") + size + ": P pastes it at the cursor");
        } else if (code == keys::kEscape || code == 'm') {
            e.say("mark ended");
        } else {
            // The return skips the end of the function, so a mistyped key leaves the corner
            // marked. This also holds for letters that are commands elsewhere: u or w only brings
            // up this hint until the mark ends.
            return e.say(
                "with a corner marked: a digit fills, o outlines, y copies, x cuts, Esc ends");
        }
        // Each branch that did something arrives here, so a mark serves for one operation. mark_
        // keeps its old square, which counts only while marking_ is set.
        e.marking_ = false;
    }

    // Shared by X, Y and Z; the table binds no other key to it, so the last branch is Z. The
    // result replaces the copy itself and therefore adds up: X twice gives back the first copy,
    // and so does Z four times. The level is not touched until P pastes.
    static void transform(Editor& e, int code) {
        if (e.clip_.empty()) return e.say(std::string(kNothingCopied));
        if (code == 'X') {
            e.clip_ = mirroredLeftRight(e.clip_);
            e.say("the copy mirrored left to right: P pastes it");
        } else if (code == 'Y') {
            e.clip_ = mirroredTopBottom(e.clip_);
            e.say("the copy mirrored top to bottom: P pastes it");
        } else {
            e.clip_ = turnedClockwise(e.clip_);
            // Read after the turn, when width and height have changed places: a copy of 5 x 3 is
            // reported as 3 x 5.
            e.say("the copy turned a quarter turn clockwise (" + std::to_string(e.clip_.width) +
                  " x " + std::to_string(e.clip_.height) + "): P pastes it");
        }
    }

    // Builds a separate level, moves its start if asked, makes it writable, and hands its text,
    // with the file's kind of line ends, to the playTest hook. What the hook returns becomes the
    // message. An editor without the hook only says so.
    static void playTestNow(Editor& e, bool fromCursor) {
        if (!e.playTest) return e.say("play-test is not available here");
        Model copy(e.model_.grid(), e.model_.caption());  // the level without its history
        // The game starts the player on the level's start square: a copy with the start moved
        // plays from the cursor and leaves the level's own start alone.
        if (fromCursor && !copy.setStart(e.cursor_.x, e.cursor_.y))
            return e.say("the level has no cells to start on");
        makeWritable(copy);  // the game must read what the editor shows
        e.say(e.playTest(writeLevel(copy, e.crlf_)));
    }

    // Two answers: a digit that is a tile of the game but not of the palette is named, so that the
    // user learns why it paints nothing; any other key gets the general hint made from the table.
    static void nothingDone(Editor& e, int code) {
        if (isTile(code - '0') && !isTileDigit(code))
            return e.say(keyName(code) + " does nothing: the " + tileName(code - '0') +
                         " is no tile the editor puts; ? lists the keys");
        e.say(nothingHere(table(), code));
    }

    // A row holds the codes, or a test for them when the list is empty, then the key's name and
    // its help text, the action and the flags. A row without kKeepsStroke makes dispatch end the
    // draw mode before its action runs. The array is static because what is returned is used after
    // this function has ended.
    static KeyTable<Editor> table() {
        static const Binding kTable[] = {
            {{afterPrefix(keys::kUp), afterPrefix(keys::kDown), afterPrefix(keys::kLeft),
              afterPrefix(keys::kRight)},
             nullptr,
             "cursor keys",
             "move",
             [](Editor& e, int code) {
                 // The prefix mark is taken off so that the code compares with the plain key
                 // constants. One of dx and dy is then -1 or 1 and the other 0; up is -1 because
                 // rows count downwards.
                 const int key = code & ~kAfterPrefix;
                 const int dx = key == keys::kLeft ? -1 : (key == keys::kRight ? 1 : 0);
                 const int dy = key == keys::kUp ? -1 : (key == keys::kDown ? 1 : 0);
                 e.moveCursor(dx, dy);
             },
             kKeepsStroke},
            {{afterPrefix(keys::kPageUp), afterPrefix(keys::kPageDown)},
             nullptr,
             "PgUp PgDn",
             "a screen up, down",
             [](Editor& e, int code) {
                 // A screen depends on the view: 19 rows in the plan, kViewRows in the game view.
                 e.moveCursor(0, code == afterPrefix(keys::kPageUp) ? -e.mapRows() : e.mapRows());
             },
             kKeepsStroke},
            {{afterPrefix(keys::kHome), afterPrefix(keys::kEnd)},
             nullptr,
             "Home End",
             "to the row's ends",
             [](Editor& e, int code) {
                 // Columns count from 0, so End goes to width - 1: column 39 in a level 40 wide.
                 e.jumpTo(code == afterPrefix(keys::kHome) ? 0 : e.model_.width() - 1, e.cursor_.y);
             },
             kKeepsStroke},
            {{},
             isTileDigit,
             paletteKeys(),
             paletteHelp(),
             [](Editor& e, int code) { putTile(e, code - '0'); },
             kKeepsStroke},
            {{'t'},
             nullptr,
             "t digit",
             "choose the tile in use, painting nothing",
             [](Editor& e, int) { e.prompt_.ask(Prompt::ChooseTile); },
             kKeepsStroke},
            {{'e'},
             nullptr,
             "e",
             "the cursor's tile in use",
             [](Editor& e, int) {
                 // The tile may be read only from a square inside the level, so this check has to
                 // come before the call of type.
                 if (!e.model_.inside(e.cursor_.x, e.cursor_.y))
                     return e.say("the level has no cells");
                 const std::int32_t under = e.model_.type(e.cursor_.x, e.cursor_.y);
                 // A level can hold tiles that the palette lacks. Such a tile is not taken into
                 // use, since the fills, the outline and the draw mode would then put it
                 // elsewhere.
                 if (std::find(std::begin(kPalette), std::end(kPalette), under) ==
                     std::end(kPalette))
                     return e.say(std::string("the square holds ") + tileName(under) +
                                  ", which the palette has not: the tile in use stays " +
                                  tileName(e.tile_));
                 e.tile_ = under;
                 e.say(std::string("tile in use: ") + tileName(e.tile_) + " (from the cursor)");
             },
             kKeepsStroke},
            {{'d'},
             nullptr,
             "d",
             "draw mode: moving paints the tile in use",
             [](Editor& e, int) {
                 // The key is a toggle, and its row keeps the stroke: without that flag dispatch
                 // would have ended the draw mode already, and this test would start it again
                 // instead of ending it.
                 if (e.drawing_) {
                     e.endDrawing();
                     return e.say("draw mode off");
                 }
                 if (!e.model_.hasCells()) return e.say(std::string(kNoCells));
                 e.drawing_ = true;
                 // Opens the stroke that endDrawing closes, whether through d, Esc or a command
                 // whose row lacks kKeepsStroke.
                 e.model_.beginStroke();
                 e.say(std::string("draw mode: moving paints ") + tileName(e.tile_) +
                       "; d or Esc ends it");
             },
             kKeepsStroke},
            {{keys::kEscape},
             nullptr,
             "Esc",
             "end the draw mode",
             [](Editor& e, int) {
                 // With no draw mode to end, Esc clears the message, and the status area shows "?
                 // help" in its place.
                 if (!e.drawing_) return e.say("");
                 e.endDrawing();
                 e.say("draw mode off");
             },
             kKeepsStroke},
            {{'m'},
             nullptr,
             "m",
             "mark a corner, move: a digit fills, o outlines, y copies, x cuts, Esc or m ends",
             [](Editor& e, int) {
                 if (!e.model_.hasCells()) return e.say(std::string(kNoCells));
                 e.marking_ = true;
                 // The selection begins as the cursor's own square and grows as the cursor moves.
                 // The row lacks kKeepsStroke, so a draw mode has ended by now and moving only
                 // stretches the selection.
                 e.mark_ = e.cursor_;
                 e.say("corner marked: move, then a digit fills, o outlines, y copies, x cuts");
             }},
            {{'X', 'Y', 'Z'}, nullptr, "X Y Z", "mirror or turn the copy", transform},
            {{'P', keys::kCtrlV},
             nullptr,
             "P Ctrl-V",
             "paste at the cursor",
             [](Editor& e, int) {
                 // Pasting leaves the copy in place, so P can be repeated at other squares.
                 if (e.clip_.empty()) return e.say(std::string(kNothingCopied));
                 e.model_.paste(e.clip_, e.cursor_.x, e.cursor_.y);
                 e.say("pasted " + std::to_string(e.clip_.width) + " x " +
                       std::to_string(e.clip_.height));
             }},
            {{'f'},
             nullptr,
             "f",
             "flood-fill the region",
             [](Editor& e, int) {
                 if (e.model_.floodFill(e.cursor_.x, e.cursor_.y, e.tile_))
                     return e.say(std::string("filled the region with ") + tileName(e.tile_));
                 e.say("nothing to fill: the region is already that tile");
             }},
            {{'s'},
             nullptr,
             "s",
             "the start on the cursor",
             [](Editor& e, int) {
                 if (!e.model_.inside(e.cursor_.x, e.cursor_.y))
                     return e.say("the level has no cells");
                 e.model_.setStart(e.cursor_.x, e.cursor_.y);
                 e.say("start square (" + std::to_string(e.cursor_.x) + ", " +
                       std::to_string(e.cursor_.y) + ")");
             }},
            {{'c'},
             nullptr,
             "c",
             "edit the caption (the game shows 58 characters)",
             [](Editor& e, int) {
                 if (!e.model_.holdsCaption())
                     return e.say(
                         "the level has no cells, so the game reads no caption: resize it first");
                 // The prompt opens with the present caption as its line, so the user edits it
                 // instead of typing it anew.
                 e.prompt_.ask(Prompt::Caption, e.model_.caption());
             }},
            {{'r'},
             nullptr,
             "r",
             "resize (the map stays at the top left)",
             [](Editor& e, int) {
                 // Offers the present size, but at least 1 each way: a level of 0 x 0 is offered
                 // as "1 1".
                 e.prompt_.ask(Prompt::Resize,
                               std::to_string(std::max(e.model_.width(), 1)) + " " +
                                   std::to_string(std::max(e.model_.height(), 1)),
                               true);
             }},
            {{'u'},
             nullptr,
             "u",
             "undo every change",
             [](Editor& e, int) {
                 // Starts as the cursor's square, so the cursor stays put unless undo names
                 // another one. Jumping there brings the square of the undone change into view.
                 check::Square where = e.cursor_;
                 if (!e.model_.undo(&where)) return e.say("nothing to undo");
                 e.jumpTo(where.x, where.y);
                 e.say("undone");
             }},
            {{'U'},
             nullptr,
             "U",
             "redo",
             [](Editor& e, int) {
                 check::Square where = e.cursor_;
                 if (!e.model_.redo(&where)) return e.say("nothing to redo");
                 e.jumpTo(where.x, where.y);
                 e.say("redone");
             }},
            {{'v'},
             nullptr,
             "v",
             "show the best path",
             [](Editor& e, int) {
                 // Only the flag changes here. The plan reads it when it draws, and the game view
                 // does not use it, hence the words in the message.
                 e.showPath_ = !e.showPath_;
                 e.say(e.showPath_ ? "best path shown (plan view)" : "best path hidden");
             },
             kKeepsStroke},
            {{keys::kTab},
             nullptr,
             "Tab",
             "plan view / game view",
             [](Editor& e, int) { e.view_ = e.view_ == View::Plan ? View::Game : View::Plan; },
             kKeepsStroke},
            {{'w', keys::kCtrlS}, nullptr, "w Ctrl-S", "save", [](Editor& e, int) { e.save(); }},
            {{'p'},
             nullptr,
             "p",
             "play-test in the game",
             [](Editor& e, int) { playTestNow(e, false); }},
            {{'g'},
             nullptr,
             "g",
             "play-test from the cursor",
             [](Editor& e, int) { playTestNow(e, true); }},
            {{'l'},
             nullptr,
             "l",
             "its link (web page)",
             [](Editor& e, int) {
                 if (!e.share) return e.say("sharing as a link is for the browser edition");
                 // As for the play-test, makeWritable works on a copy, so sharing does not change
                 // the level being edited.
                 Model copy(e.model_.grid(), e.model_.caption());
                 makeWritable(copy);
                 e.say(e.share(writeLevel(copy, e.crlf_)));
             }},
            {{'q'},
             nullptr,
             "q",
             "quit (asks when unsaved)",
             [](Editor& e, int) {
                 // With nothing unsaved the editor is done at once; otherwise done_ stays as it is
                 // and the answer to the prompt decides.
                 if (!e.model_.modified()) {
                     e.done_ = true;
                     return;
                 }
                 e.prompt_.ask(Prompt::QuitUnsaved);
             }},
            {{'n'},
             nullptr,
             "n",
             "what the game made of the file as opened",
             [](Editor& e, int) { e.prompt_.ask(Prompt::Notes); },
             kKeepsStroke},
            {{'?', afterPrefix(keys::kF1)},
             nullptr,
             "? F1",
             "this help",
             [](Editor& e, int) { e.prompt_.ask(Prompt::Help); },
             kShowsHelp},
        };
        return kTable;
    }

    // The palette's words, made once from the tile table for the table's views of them.
    static std::string_view paletteKeys() {
        // Static because the table keeps only a view of these characters; a local string would be
        // gone before the help screen read them. It is made on the first call, while kTable itself
        // is being built.
        static const std::string keys = paletteDigits();
        return keys;
    }
    static std::string_view paletteHelp() {
        static const std::string help = "put " + paletteNames();
        return help;
    }

    static std::span<const std::string_view> notes() {
        static const std::string plan = "plan: " + planLegend();
        // The six blanks match the length of "plan: ", so this line stands under the legend above
        // it. The std::string around the first glyph makes the pieces join as text, where a
        // literal plus a char would move a pointer.
        static const std::string marks = "      " + std::string(1, tools::kStartGlyph.c) +
                                         " start  " + tools::kPathGlyph.c + ' ' +
                                         tools::kPathFlameGlyph.c + ' ' +
                                         tools::kPathSecretGlyph.c + " best path  " +
                                         otherPlanLegend();
        // Views into the two strings above, which must therefore be static and be made before this
        // array.
        static const std::string_view kNotes[] = {
            "mouse: click or drag on the plan to paint the tile in use", plan, marks};
        return kNotes;
    }
};

// Gives code outside this file the table, since Keys is defined only here.
KeyTable<Editor> Editor::keyTable() {
    return Keys::table();
}

// Runs one key in a fixed order: a marked corner takes keys with a character first, then the table
// is searched, then the draw mode is ended where needed, and last the action runs. A command such
// as undo or save thus meets a finished stroke.
void Editor::dispatch(int code) {
    const bool character = (code & kAfterPrefix) == 0;
    // With a corner marked, a key with a character answers the mark; the cursor keys move.
    if (marking_ && character) return Keys::marked(*this, code);
    const KeyBinding<Editor>* binding = findKey(Keys::table(), code);
    // Every other command ends a stroke of the draw mode first, as does a key that does nothing
    // (but for a key without a character).
    if (binding == nullptr ? character : (binding->flags & kKeepsStroke) == 0) endDrawing();
    // A key without a character is passed on as -1, which stands for no digit or letter, so it
    // cannot be taken for a tile.
    if (binding == nullptr) return Keys::nothingDone(*this, character ? code : -1);
    binding->action(*this, code);
}

// The entries come from the table that dispatch searches, so a row added there appears here with
// no change to this function.
void Editor::drawHelp() {
    const std::vector<HelpEntry> entries = helpEntries(Keys::table());
    drawHelpScreen("labyrinth-edit keys", entries, Keys::notes());
}

}  // namespace edit
