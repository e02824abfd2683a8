// The editor's screens: the plan (one cell a tile), the game view (the game's own drawing of the
// tiles around the cursor), the status area, the prompts and the help screen.
#include <algorithm>

#include "console/console.h"
#include "console/screen.h"
#include "editor.h"
#include "level/level.h"
#include "level/tile_table.h"
#include "message_lines.h"
#include "player/player.h"
#include "screen_text.h"
#include "text_util.h"
#include "tile_glyphs.h"
#include "tile_names.h"

namespace edit {

namespace {

// Screen rows add up from here: title 0, plan 1 to 19, caption 20, then status rows 21 to 24.
// drawPlan derives its status rows from these two constants, so changing either moves everything
// below the plan.
constexpr int kPlanTop = 1;    // the plan's first row; row 0 is the title
constexpr int kPlanRows = 19;  // then the caption's row and the status area
constexpr int kGameColumns = kViewColumns * kTileSize;  // 36: the game's view
// 36 + 2 = 38, which leaves two blank columns between the game's view and the status text.
constexpr int kPanel = kGameColumns + 2;                // the game view's status column

// The low four bits of an attribute are the text colour and the high four the background, so 0x1F
// is colour 15 on colour 1.
constexpr std::uint16_t kText = 7;
constexpr std::uint16_t kBright = 15;
constexpr std::uint16_t kTitle = 0x1F;  // bright white on blue
constexpr std::uint16_t kError = 12;
constexpr std::uint16_t kWarning = 14;
constexpr std::uint16_t kGood = 10;
constexpr std::uint16_t kCursor = 0xB0;     // black on bright cyan
constexpr std::uint16_t kSelection = 0x3F;  // bright white on cyan
constexpr std::uint16_t kInUse = 0x70;      // black on grey
constexpr std::uint16_t kCut = 0x4F;        // what the game cuts from a caption

using Glyph = tools::PlanGlyph;
using tools::planGlyph;

// Text at a place, at most `width` cells and never moving the screen (screen_text.h).
void text(int column, int row, std::uint16_t attribute, std::string_view s, int width) {
    rowText(column, row, attribute, s, width);
}

// Writes a single cell with no clipping, unlike text(), so callers must pass a place that is on
// the screen. The attribute stays set afterwards.
void glyph(int column, int row, char c, std::uint16_t attribute) {
    console::setCursorPosition({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
    console::setTextAttribute(attribute);
    console::write(std::string_view(&c, 1));
}

int wrapped(int column, int row, int lastRow, std::uint16_t attribute, const std::string& s,
            int width) {
    for (const std::string& line : wrapLines(s, width)) {
        if (row > lastRow) break;
        text(column, row++, attribute, line, width);
    }
    return row;
}

std::string position(check::Square s) {
    return check::coordinates(s.x, s.y);
}

}  // namespace

// Tells a running analysis from one still waiting for a pause in the typing. Callers decide first
// whether the verdict is out of date.
std::string Editor::staleNote() const {
    if (verdict_.analysing()) return "(stale: analysing the level)";
    return "(stale: analysed when typing pauses)";
}

int Editor::mapRows() const {
    return view_ == View::Plan ? kPlanRows : kViewRows;
}
int Editor::mapColumns() const {
    return console::kColumns;
}

void Editor::draw() {
    console::setTextAttribute(kText);
    console::clearScreen();
    if (prompt_.is(Prompt::Help)) return drawHelp();
    if (prompt_.is(Prompt::Notes)) return drawNotes();
    if (view_ == View::Plan)
        drawPlan();
    else
        drawGame();
}

void Editor::drawPalette(int column, int row) {
    // Each tile as its digit, its plan character and its name; the one in use stands out.
    for (std::int32_t t : kPalette) {
        const Glyph g = planGlyph(t);
        const std::uint16_t attribute = t == tile_ ? kInUse : kText;
        text(column, row, attribute, std::to_string(t) + " ", 2);
        glyph(column + 2, row, g.c, g.attribute);
        // Appended, not " " + a temporary: mingw's g++ 12 takes that for an overlapping copy.
        std::string name = " ";
        name += paletteName(t);
        text(column + 3, row, attribute, name, 10);
        column += 3 + static_cast<int>(name.size()) + 2;
    }
}

std::string Editor::titleText(std::string_view tail, int width) const {
    // A long path gives way in its middle, so that the mark of unsaved changes and the size stay.
    const check::Grid& g = model_.grid();
    const std::string after = std::string(model_.modified() ? " *" : "") + "  " +
                              std::to_string(g.width) + " x " + std::to_string(g.height) +
                              std::string(tail);
    const std::size_t room = static_cast<std::size_t>(std::max(width, 0));
    return middleShortened(path_, room > after.size() ? room - after.size() : 0) + after;
}

// The modes in force, each after a blank: " DRAW RECT CLIP".
std::string Editor::modesText() const {
    // Stays empty when no mode is in force; drawGame tests for that before writing it.
    std::string modes;
    if (drawing_) modes += " DRAW";
    if (marking_) modes += " RECT";
    if (!clip_.empty()) modes += " CLIP";
    return modes;
}

// The square under the cursor and its tile.
std::string Editor::squareText() const {
    // A cursor outside the grid, as on a level without cells, gets its position alone, because
    // there is no tile to look up.
    std::string where = position(cursor_);
    if (model_.inside(cursor_.x, cursor_.y))
        (where += ' ') += tileName(model_.grid().type(cursor_.x, cursor_.y));
    return where;
}

void Editor::drawPlan() {
    const check::Grid& g = model_.grid();
    // Scroll so that the cursor stays on the plan.
    const int columns = mapColumns();
    if (cursor_.x < planLeft_) planLeft_ = cursor_.x;
    if (cursor_.x >= planLeft_ + columns) planLeft_ = cursor_.x - columns + 1;
    if (cursor_.y < planTop_) planTop_ = cursor_.y;
    if (cursor_.y >= planTop_ + kPlanRows) planTop_ = cursor_.y - kPlanRows + 1;
    planLeft_ = std::max(0, std::min(planLeft_, std::max(0, g.width - columns)));
    planTop_ = std::max(0, std::min(planTop_, std::max(0, g.height - kPlanRows)));

    text(0, 0, kTitle, std::string(console::kColumns, ' '), console::kColumns);
    text(0, 0, kTitle, titleText("  plan", console::kColumns), console::kColumns);

    const Rect selection = Rect::spanning(mark_, cursor_);
    for (int row = 0; row < kPlanRows; ++row) {
        const std::int32_t y = planTop_ + row;
        if (y >= g.height || g.types.empty()) break;
        for (int column = 0; column < columns; ++column) {
            const std::int32_t x = planLeft_ + column;
            if (x >= g.width) break;
            const std::int32_t type = g.type(x, y);
            Glyph out = planGlyph(type);
            if (showPath_ && verdict_.onPath(x, y) && tools::pathShowsOn(type))
                out = tools::pathGlyph(type);
            if (x == g.startX && y == g.startY) out = tools::kStartGlyph;
            if (marking_ && x >= selection.left && x <= selection.right && y >= selection.top &&
                y <= selection.bottom)
                out.attribute = kSelection;
            if (x == cursor_.x && y == cursor_.y) out.attribute = kCursor;
            glyph(column, kPlanTop + row, out.c, out.attribute);
        }
    }

    // The caption as the level screen shows it, then the status area: palette and modes, the
    // square under the cursor, the verdict, a message.
    text(0, kPlanTop + kPlanRows, kBright, "\"" + model_.caption() + "\"", console::kColumns);
    const int status = kPlanTop + kPlanRows + 1;
    drawPalette(0, status);
    const std::string modes = modesText();
    text(console::kColumns - static_cast<int>(modes.size()), status, kWarning, modes, 20);
    text(0, status + 1, kText, squareText() + "  start " + position(model_.start()),
         console::kColumns);

    std::string verdictLine;
    std::uint16_t verdictAttribute = kGood;
    if (!verdict_.findings().empty()) {
        const Finding& f = verdict_.findings().front();
        verdictLine = std::string(f.error ? "error: " : "warning: ") + f.text;
        verdictAttribute = f.error ? kError : kWarning;
        if (verdict_.findings().size() > 1)
            verdictLine += " (+" + std::to_string(verdict_.findings().size() - 1) + ")";
    } else {
        verdictLine = verdict_.summary();
    }
    if (!verdict_.valid()) {
        verdictLine = staleNote();
        verdictAttribute = 8;
    } else if (verdict_.stale(model_)) {
        verdictLine = staleNote() + ": " + verdictLine;
        verdictAttribute = 8;
    }
    text(0, status + 2, verdictAttribute, verdictLine, console::kColumns);
    // A long message takes the rows of the verdict and the square too, while it is the last
    // thing said.
    if (prompt_.open())
        drawPrompt(status + 3);
    else
        drawMessage(0, status + 3, 3, console::kColumns, kText,
                    message_.empty() ? "? help" : message_);
}

void Editor::drawGame() {
    const check::Grid& g = model_.grid();
    // The viewport as the game keeps it for a player walking where the cursor goes: the level's
    // own scrolling rule, run on a level that holds only the view.
    Player player;
    player.x = cursor_.x;
    player.y = cursor_.y;
    player.frame = game_.playerFrame;
    {
        Level scroller;
        if (game_.placed) {
            scroller.viewLeft = game_.left;
            scroller.viewRight = game_.right;
            scroller.viewTop = game_.top;
            scroller.viewBottom = game_.bottom;
        }
        scroller.setPlayer(player);
        scroller.scrollView();
        game_.left = scroller.viewLeft;
        game_.right = scroller.viewRight;
        game_.top = scroller.viewTop;
        game_.bottom = scroller.viewBottom;
        game_.placed = true;
    }
    // The tiles inside the view, copied into a level of their own so that a huge map costs no
    // more than a small one; the game's drawing code draws it.
    const std::int32_t left = std::max(game_.left, 0), top = std::max(game_.top, 0);
    const std::int32_t right = std::min(game_.right, g.width - 1);
    const std::int32_t bottom = std::min(game_.bottom, g.height - 1);
    Level window;
    window.holdWindow(g.types.empty() ? nullptr : g.types.data(), g.width, left, top, right,
                      bottom);
    window.viewLeft = game_.left - left;
    window.viewRight = game_.right - left;
    window.viewTop = game_.top - top;
    window.viewBottom = game_.bottom - top;
    window.clock = game_.clock;
    window.clockTick = game_.clockTick;
    player.x = cursor_.x - left;
    player.y = cursor_.y - top;
    window.setPlayer(player);
    player.setLevel(window);
    // Drawn on a screen of its own, cleared as the editor's is, and put on the console's.
    console::Screen view;
    view.setAttribute(kText);
    view.clear();
    window.draw(view);
    console::screen().paste(view, 0, 0, kGameColumns, kViewRows * kTileSize);
    game_.clock = window.clock;
    game_.clockTick = window.clockTick;
    game_.playerFrame = player.frame;

    // The status column on the right of the view.
    const int width = console::kColumns - kPanel;
    text(kPanel, 0, kTitle, std::string(static_cast<std::size_t>(width), ' '), width);
    text(kPanel, 0, kTitle, titleText("", width), width);
    text(kPanel, 1, kText, "game view: the player stands on the cursor", width);
    int row = 3;
    for (std::int32_t t : kPalette) {
        const Glyph gl = planGlyph(t);
        glyph(kPanel, row, gl.c, gl.attribute);
        text(kPanel + 2, row++, t == tile_ ? kInUse : kText, std::to_string(t) + " " + tileName(t),
             16);
    }
    const std::string modes = modesText();
    if (!modes.empty()) text(kPanel + 19, 3, kWarning, modes, width - 19);
    row += 1;
    text(kPanel, row++, kText, squareText(), width);
    text(kPanel, row++, kText, "start " + position(model_.start()), width);
    row += 1;
    for (const Finding& f : verdict_.findings())
        row = wrapped(kPanel, row, 18, f.error ? kError : kWarning, f.text, width);
    if (verdict_.findings().empty() && verdict_.valid())
        row = wrapped(kPanel, row, 18, kGood, verdict_.summary(), width);
    if (verdict_.stale(model_)) text(kPanel, row++, 8, staleNote(), width);
    if (!prompt_.open()) {
        int line = 20;
        for (const std::string& part : fitLines(message_.empty() ? "? help" : message_, width, 4))
            text(kPanel, line++, kText, part, width);
    }
    // The caption as the level screen shows it, below the view.
    if (prompt_.open())
        drawPrompt(24);
    else
        text(0, 24, kBright, "\"" + model_.caption() + "\"", console::kColumns);
}

void Editor::drawPrompt(int row) {
    const std::string& line = prompt_.line();
    switch (prompt_.kind()) {
        case Prompt::Caption: {
            // The game keeps 58 characters; what it would cut is shown in red.
            const std::string kept = line.substr(0, std::min(line.size(), kCaptionLimit));
            const std::string cut = line.size() > kCaptionLimit ? line.substr(kCaptionLimit) : "";
            // The whole row: the verdict drawn there before must not show through.
            std::string header = "Caption: " + std::to_string(line.size()) +
                                 " of 58 characters; Enter keeps it, Esc leaves it" +
                                 (cut.empty() ? "" : "; red is cut");
            header.resize(console::kColumns, ' ');
            text(0, row - 1, kWarning, header, console::kColumns);
            text(0, row, kBright, std::string(kCaptionLimit, ' '), console::kColumns);
            text(0, row, kBright, kept, console::kColumns);
            if (!cut.empty()) text(static_cast<int>(kCaptionLimit), row, kCut, cut, 22);
            glyph(static_cast<int>(std::min(line.size(), std::size_t{79})), row, ' ', kCursor);
            return;
        }
        case Prompt::Resize:
            text(0, row, kWarning, "New size, width and height (kept at the top left): " + line,
                 console::kColumns);
            return;
        case Prompt::QuitUnsaved:
            text(0, row, kWarning,
                 "Unsaved changes. Save them? y saves, n quits without saving, Esc goes back",
                 console::kColumns);
            return;
        case Prompt::OverwriteChanged:
            text(0, row, kError,
                 "The file changed on disk since it was opened. Overwrite it? y / n",
                 console::kColumns);
            return;
        case Prompt::WriteAnyway:
            // The question names the file: it takes the row above when the name is long.
            drawMessage(0, row, 2, console::kColumns, kError, question_);
            return;
        case Prompt::Restore: {
            // Which file, of when and how big, on the row above: the question must not hide it.
            std::string offer = offerLine(offers_.front(), console::kColumns);
            offer.resize(console::kColumns, ' ');
            text(0, row - 1, kWarning, offer, console::kColumns);
            text(0, row, kWarning,
                 "A recovery file is here. Restore it? y restores, n keeps it, d discards it",
                 console::kColumns);
            return;
        }
        case Prompt::ChooseTile:
            text(0, row, kWarning, "Tile in use: its digit (" + paletteLegend() + ")",
                 console::kColumns);
            return;
        default:
            return;
    }
}

void Editor::drawNotes() {
    int row = 0;
    for (const std::string& line :
         fitLines("What the game reads from " + path_ + " as it was opened:", console::kColumns, 2))
        text(0, row++, kBright, line, console::kColumns);
    row = 2;
    if (notes_.empty()) text(2, row, kText, "exactly the five lines the editor writes", 78);
    for (const std::string& note : notes_)
        row = wrapped(2, row, console::kRows - 3, kWarning, note, 78);
    text(0, console::kRows - 1, kText, "saving writes what the game reads; any key goes back", 80);
}

}  // namespace edit
