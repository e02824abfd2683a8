#include "editor.h"

#include <algorithm>
#include <charconv>

#include "console/console.h"
#include "console/input_events.h"
#include "console/keys.h"
#include "level/tile.h"
#include "line_prompt.h"
#include "tile_names.h"

namespace edit {

namespace keys = console::keys;

namespace {

// The caption line takes a few characters more than the game keeps, to show where it cuts.
constexpr std::size_t kCaptionTyping = 78;
constexpr std::size_t kSizeTyping = 12;

bool isTileDigit(int code) {
    for (std::int32_t t : kPalette)
        if (code == '0' + t) return true;
    return false;
}

}  // namespace

Editor::Editor(std::string path, Loaded loaded, bool isNew)
    : path_(std::move(path)),
      recoveryPath_(path_ + ".recovery"),
      crlf_(loaded.crlf),
      stamp_(sys::fileStamp(path_)),
      model_(std::move(loaded.model)) {
    const check::Square s = model_.start();
    cursor_ = model_.inside(s.x, s.y) ? s : check::Square{0, 0};
    if (isNew) {
        model_.markUnsaved();
        say("new level: it is written on the first save (w)");
    } else if (loaded.notes.empty()) {
        say("opened " + path_);
    } else {
        // The first note here; the help screen lists them all.
        notes_ = loaded.notes;
        say("the game reads this file differently: " + loaded.notes.front() +
            (loaded.notes.size() > 1
                 ? " (+" + std::to_string(loaded.notes.size() - 1) + " more: n lists them)"
                 : std::string()) +
            "; w saves what the game reads");
    }
    // A big level is analysed once the editor is up and waiting.
    verdict_.update(model_);
}

void Editor::offerRecovery(const std::string& recoveredText) {
    recovered_ = recoveredText;
    prompt_ = Prompt::Restore;
}

void Editor::handleKey(int code) {
    if (code == keys::kPrefixKeypad || code == keys::kPrefixExtended) {
        const int second = console::readKey();
        if (code == keys::kPrefixKeypad && second == keys::kMouse) {
            mouse(console::readMouse());
            return;
        }
        if (prompt_ != Prompt::None) {
            if (prompt_ == Prompt::Help || prompt_ == Prompt::Notes) prompt_ = Prompt::None;
            return;
        }
        extendedKey(second);
    } else if (prompt_ != Prompt::None) {
        promptKey(code);
    } else {
        key(code);
    }
    verdict_.update(model_);
}

void Editor::idle() {
    verdict_.update(model_, true);
}

void Editor::idleInBackground() {
    verdict_.updateInBackground(model_);
}

bool Editor::poll() {
    return verdict_.collect();
}

void Editor::moveCursor(std::int32_t dx, std::int32_t dy) {
    jumpTo(cursor_.x + dx, cursor_.y + dy);
}

void Editor::jumpTo(std::int32_t x, std::int32_t y) {
    if (!model_.hasCells()) return;
    x = std::clamp(x, 0, model_.width() - 1);
    y = std::clamp(y, 0, model_.height() - 1);
    if (x == cursor_.x && y == cursor_.y) return;
    cursor_ = {x, y};
    if (drawing_) model_.set(x, y, tile_);
}

void Editor::extendedKey(int code) {
    switch (code) {
        case keys::kUp:
            return moveCursor(0, -1);
        case keys::kDown:
            return moveCursor(0, 1);
        case keys::kLeft:
            return moveCursor(-1, 0);
        case keys::kRight:
            return moveCursor(1, 0);
        case keys::kPageUp:
            return moveCursor(0, -mapRows());
        case keys::kPageDown:
            return moveCursor(0, mapRows());
        case keys::kHome:
            return jumpTo(0, cursor_.y);
        case keys::kEnd:
            return jumpTo(model_.width() - 1, cursor_.y);
        case keys::kF1:
            endDrawing();
            prompt_ = Prompt::Help;
            return;
        default:
            return;
    }
}

void Editor::endDrawing() {
    if (!drawing_) return;
    drawing_ = false;
    model_.endStroke();
}

void Editor::putTile(std::int32_t type) {
    tile_ = type;
    if (!model_.hasCells()) return say("the level has no cells: give it a size with r");
    model_.set(cursor_.x, cursor_.y, type);
}

void Editor::rectangleAction(int code) {
    const Rect r = Rect::spanning(mark_, cursor_);
    const std::string size = std::to_string(r.width()) + " x " + std::to_string(r.height());
    if (isTileDigit(code)) {
        tile_ = code - '0';
        model_.fill(r, tile_);
        say("filled " + size + " with " + tileName(tile_));
    } else if (code == 'o') {
        model_.outline(r, tile_);
        say("outlined " + size + " with " + tileName(tile_));
    } else if (code == 'y' || code == 'x') {
        clip_ = model_.copy(r);
        if (code == 'x') model_.fill(r, Floor);
        say((code == 'x' ? "cut " : "copied ") + size + ": P pastes it at the cursor");
    } else if (code != keys::kEscape && code != 'm') {
        return say("with a corner marked: a digit fills, o outlines, y copies, x cuts, Esc ends");
    }
    marking_ = false;
}

void Editor::key(int code) {
    if (marking_) return rectangleAction(code);
    if (isTileDigit(code)) return putTile(code - '0');
    switch (code) {
        case 'd':
            if (drawing_) {
                endDrawing();
                return say("draw mode off");
            }
            if (!model_.hasCells()) return say("the level has no cells: give it a size with r");
            drawing_ = true;
            model_.beginStroke();
            model_.set(cursor_.x, cursor_.y, tile_);
            return say(std::string("draw mode: moving paints ") + tileName(tile_) + "; d ends it");
        case keys::kEscape:
            endDrawing();
            return say("");
        case keys::kTab:
            view_ = view_ == View::Plan ? View::Game : View::Plan;
            return;
        case '?':
            endDrawing();
            prompt_ = Prompt::Help;
            return;
        case 'n':
            prompt_ = Prompt::Notes;
            return;
        case 'v':
            showPath_ = !showPath_;
            return say(showPath_ ? "best path shown (plan view)" : "best path hidden");
        default:
            break;
    }
    // Everything else is a command of its own: a stroke of the draw mode ends first.
    endDrawing();
    check::Square where = cursor_;
    switch (code) {
        case 'm':
            if (!model_.hasCells()) return say("the level has no cells: give it a size with r");
            marking_ = true;
            mark_ = cursor_;
            return say("corner marked: move, then a digit fills, o outlines, y copies, x cuts");
        case 'P':
        case keys::kCtrlV:
            if (clip_.empty()) return say("nothing copied yet: mark a corner with m, then y");
            model_.paste(clip_, cursor_.x, cursor_.y);
            return say("pasted " + std::to_string(clip_.width) + " x " +
                       std::to_string(clip_.height));
        case 'f':
            if (model_.floodFill(cursor_.x, cursor_.y, tile_))
                return say(std::string("filled the region with ") + tileName(tile_));
            return say("nothing to fill: the region is already that tile");
        case 's':
            if (!model_.inside(cursor_.x, cursor_.y)) return say("the level has no cells");
            model_.setStart(cursor_.x, cursor_.y);
            return say("start square (" + std::to_string(cursor_.x) + ", " +
                       std::to_string(cursor_.y) + ")");
        case 'c':
            if (!model_.holdsCaption())
                return say("the level has no cells, so the game reads no caption: resize it first");
            prompt_ = Prompt::Caption;
            line_ = model_.caption();
            return;
        case 'r':
            prompt_ = Prompt::Resize;
            line_ = std::to_string(std::max(model_.width(), 1)) + " " +
                    std::to_string(std::max(model_.height(), 1));
            return;
        case 'u':
            if (!model_.undo(&where)) return say("nothing to undo");
            jumpTo(where.x, where.y);
            return say("undone");
        case 'U':
            if (!model_.redo(&where)) return say("nothing to redo");
            jumpTo(where.x, where.y);
            return say("redone");
        case 'w':
        case keys::kCtrlS:
            save();
            return;
        case 'p':
            return playTestNow();
        case 'q':
            return quit();
        default:
            return;
    }
}

void Editor::quit() {
    if (!model_.modified()) {
        done_ = true;
        return;
    }
    prompt_ = Prompt::QuitUnsaved;
}

bool Editor::save(bool overwriteChanged) {
    if (!overwriteChanged && sys::fileStamp(path_) != stamp_) {
        prompt_ = Prompt::OverwriteChanged;
        return false;
    }
    const std::string fixed = makeWritable(model_);
    std::string error;
    if (!sys::saveAtomically(path_, writeLevel(model_, crlf_), error)) {
        say("not saved: " + error);
        return false;
    }
    stamp_ = sys::fileStamp(path_);
    model_.markSaved();
    // The recovery file is older than what is now saved.
    if (sys::fileStamp(recoveryPath_).exists) sys::removeFile(recoveryPath_);
    say("saved " + path_ + (fixed.empty() ? std::string() : " (" + fixed + ")"));
    if (quitAfterSave_) done_ = true;
    return true;
}

void Editor::playTestNow() {
    if (!playTest) return say("play-test is not available here");
    Model copy(model_.grid(), model_.caption());  // the level without its history
    makeWritable(copy);                           // the game must read what the editor shows
    say(playTest(writeLevel(copy, crlf_)));
}

void Editor::promptKey(int code) {
    const Prompt prompt = prompt_;
    switch (prompt) {
        case Prompt::Help:
        case Prompt::Notes:
            prompt_ = Prompt::None;
            return;
        case Prompt::QuitUnsaved:
            if (code == 'y' || code == 'Y') {
                prompt_ = Prompt::None;
                quitAfterSave_ = true;
                if (!save()) quitAfterSave_ = prompt_ == Prompt::OverwriteChanged;
            } else if (code == 'n' || code == 'N') {
                done_ = true;
            } else if (code == keys::kEscape) {
                prompt_ = Prompt::None;
            }
            return;
        case Prompt::OverwriteChanged:
            if (code == 'y' || code == 'Y') {
                prompt_ = Prompt::None;
                save(true);
            } else if (code == 'n' || code == 'N' || code == keys::kEscape) {
                prompt_ = Prompt::None;
                quitAfterSave_ = false;
                say("not saved: the file on disk is left as it is");
            }
            return;
        case Prompt::Restore:
            if (code == 'y' || code == 'Y') {
                Loaded restored = readLevel(recovered_);
                if (!restored.tooLarge) {
                    model_ = std::move(restored.model);
                    model_.markUnsaved();
                    const check::Square s = model_.start();
                    cursor_ = model_.inside(s.x, s.y) ? s : check::Square{0, 0};
                    say("restored the unsaved level from " + recoveryPath_ + ": w saves it");
                }
                prompt_ = Prompt::None;
                recovered_.clear();
            } else if (code == 'n' || code == 'N' || code == keys::kEscape) {
                prompt_ = Prompt::None;
                recovered_.clear();
                say("kept " + recoveryPath_ + " as it is; the next save removes it");
            }
            return;
        case Prompt::Caption:
        case Prompt::Resize:
            break;
        case Prompt::None:
            return;
    }
    const std::size_t limit = prompt == Prompt::Caption ? kCaptionTyping : kSizeTyping;
    const LineKey typed = typeInto(line_, code, limit);
    if (typed == LineKey::Cancelled) prompt_ = Prompt::None;
    if (typed == LineKey::Entered) {
        prompt_ = Prompt::None;
        if (prompt == Prompt::Caption) {
            model_.setCaption(line_);
            say(line_.size() > kCaptionLimit ? "caption cut to the 58 characters the game shows"
                                             : "caption set");
            return;
        }
        std::int32_t w = 0, h = 0;
        const char* begin = line_.data();
        const char* end = begin + line_.size();
        while (begin < end && *begin == ' ') ++begin;
        auto first = std::from_chars(begin, end, w);
        const char* next = first.ptr;
        while (next < end && (*next == ' ' || *next == 'x')) ++next;
        auto second = std::from_chars(next, end, h);
        if (first.ec != std::errc{} || second.ec != std::errc{} || second.ptr != end)
            return say("a size is two numbers, width and height");
        if (w == model_.width() && h == model_.height()) return say("the size is unchanged");
        if (!model_.resize(w, h))
            return say("refused: each side from 1 to 9999, at most " + std::to_string(kMaxCells) +
                       " cells");
        cursor_ = {std::min(cursor_.x, w - 1), std::min(cursor_.y, h - 1)};
        return say("resized to " + std::to_string(w) + " x " + std::to_string(h));
    }
}

void Editor::mouse(const console::MouseEvent& event) {
    using console::MouseAction;
    const int column = event.column;
    const int row = event.row;
    const MouseAction what = event.action;
    if (prompt_ != Prompt::None || marking_ || view_ != View::Plan) return;
    const std::int32_t x = planLeft_ + column;
    const std::int32_t y = planTop_ + row - 1;
    if (row < 1 || row > mapRows() || !model_.inside(x, y)) {
        if (what == MouseAction::Release) endDrawing();
        return;
    }
    if (what == MouseAction::Press && !drawing_) {
        drawing_ = true;
        model_.beginStroke();
        cursor_ = {x, y};
        model_.set(x, y, tile_);
    } else if (what == MouseAction::Drag && drawing_) {
        cursor_ = {x, y};
        model_.set(x, y, tile_);
    } else if (what == MouseAction::Release) {
        endDrawing();
    }
    verdict_.update(model_);
}

}  // namespace edit
