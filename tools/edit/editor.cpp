#include "editor.h"

#include <algorithm>
#include <charconv>

#include "console/console.h"
#include "console/input_events.h"
#include "console/keys.h"
#include "level/tile_table.h"
#include "line_prompt.h"
#include "tile_names.h"

namespace edit {

namespace keys = console::keys;

namespace {

// The caption line takes a few characters more than the game keeps, to show where it cuts.
constexpr std::size_t kCaptionTyping = 78;
constexpr std::size_t kSizeTyping = 12;

std::string bytesText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

bool isTileDigit(int code) {
    for (std::int32_t t : kPalette)
        if (code == '0' + t) return true;
    return false;
}

}  // namespace

Editor::Editor(std::string path, Loaded loaded, bool isNew)
    : path_(std::move(path)),
      recoveryPath_(edit::recoveryPath(path_)),
      crlf_(loaded.crlf),
      file_(path_, isNew ? nullptr : &loaded.digest),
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

void Editor::offerRecoveries(std::vector<Recovery> found) {
    offers_ = std::move(found);
    if (!offers_.empty()) prompt_ = Prompt::Restore;
}

void Editor::answerRestore(Answer answer) {
    const Recovery offer = std::move(offers_.front());
    offers_.erase(offers_.begin());
    prompt_ = offers_.empty() ? Prompt::None : Prompt::Restore;
    // Offered, it is older than the next save whatever the answer.
    file_.supersede(offer.path);
    if (answer == Answer::Discard)
        return say(sys::removeFile(offer.path) ? "discarded " + offer.path
                                               : "could not remove " + offer.path);
    if (answer != Answer::Yes)
        return say("kept " + offer.path + " until the next save, or d at its next offer discards it");
    Loaded restored = readLevel(offer.text);
    if (restored.tooLarge)
        return say("cannot restore " + offer.path + ": " + restored.notes.front() +
                   "; the file stays as it is");
    model_ = std::move(restored.model);
    model_.markUnsaved();
    const check::Square s = model_.start();
    cursor_ = model_.inside(s.x, s.y) ? s : check::Square{0, 0};
    say("restored the unsaved level from " + offer.path + ": w saves it" +
        (offers_.empty() ? std::string()
                         : " (" + std::to_string(offers_.size()) + " more to offer)"));
}

void Editor::handleKey(int code) {
    said_ = false;
    if (code == keys::kPrefixKeypad || code == keys::kPrefixExtended) {
        const int second = console::readKey();
        if (code == keys::kPrefixKeypad && second == keys::kMouse) {
            mouse(console::readMouse());
            return;
        }
        if (prompt_ != Prompt::None) {
            if (prompt_ == Prompt::Help || prompt_ == Prompt::Notes ||
                prompt_ == Prompt::ChooseTile)
                prompt_ = Prompt::None;
            return;
        }
        extendedKey(second);
    } else if (prompt_ != Prompt::None) {
        promptKey(code);
    } else {
        key(code);
    }
    sayDroppedHistory();
    verdict_.update(model_);
}

void Editor::sayDroppedHistory() {
    const std::size_t dropped = model_.takeDropped();
    if (dropped == 0) return;
    // After what this key said, or instead of an older message.
    if (!said_) message_.clear();
    message_ += std::string(message_.empty() ? "" : "; ") + "the oldest " +
                (dropped == 1 ? std::string("undo step was")
                              : std::to_string(dropped) + " undo steps were") +
                " dropped: the history keeps " + bytesText(model_.historyBudget());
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
    // Moving paints: the square left and the square reached, so a stroke starts where d was
    // pressed without d painting on its own.
    if (drawing_) model_.set(cursor_.x, cursor_.y, tile_);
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
            return sayNothingDone(-1);  // a key without a character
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
    } else if (code == keys::kEscape || code == 'm') {
        say("mark ended");
    } else {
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
            return say(std::string("draw mode: moving paints ") + tileName(tile_) +
                       "; d or Esc ends it");
        case keys::kEscape:
            if (drawing_) {
                endDrawing();
                return say("draw mode off");
            }
            return say("");
        case 't':
            prompt_ = Prompt::ChooseTile;
            return;
        case 'e':
            if (!model_.inside(cursor_.x, cursor_.y)) return say("the level has no cells");
            {
                const std::int32_t under = model_.type(cursor_.x, cursor_.y);
                if (std::find(std::begin(kPalette), std::end(kPalette), under) ==
                    std::end(kPalette))
                    return say(std::string("the square holds ") + tileName(under) +
                               ", which the palette has not: the tile in use stays " +
                               tileName(tile_));
                tile_ = under;
            }
            return say(std::string("tile in use: ") + tileName(tile_) + " (from the cursor)");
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
        case 'X':
        case 'Y':
        case 'Z':
            return transform(code);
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
            linePrefilled_ = true;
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
            return playTestNow(false);
        case 'g':
            return playTestNow(true);
        case 'l':
            return shareNow();
        case 'q':
            return quit();
        default:
            return sayNothingDone(code);
    }
}

void Editor::sayNothingDone(int code) {
    std::string name;
    if (code > 0x20 && code < 0x7F)
        name = std::string(1, static_cast<char>(code));
    else if (code == ' ')
        name = "space";
    else
        name = "that key";
    if (isTile(code - '0') && !isTileDigit(code))
        return say(name + " does nothing: the " + tileName(code - '0') +
                   " is no tile the editor puts; ? lists the keys");
    say(name + " does nothing here: ? lists the keys");
}

void Editor::transform(int code) {
    if (clip_.empty()) return say("nothing copied yet: mark a corner with m, then y");
    if (code == 'X') {
        clip_ = mirroredLeftRight(clip_);
        say("the copy mirrored left to right: P pastes it");
    } else if (code == 'Y') {
        clip_ = mirroredTopBottom(clip_);
        say("the copy mirrored top to bottom: P pastes it");
    } else {
        clip_ = turnedClockwise(clip_);
        say("the copy turned a quarter turn clockwise (" + std::to_string(clip_.width) + " x " +
            std::to_string(clip_.height) + "): P pastes it");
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
    if (overwriteChanged) accepted_ |= SavedFile::bit(SavedFile::Hurdle::Changed);
    std::string text;
    const SavedFile::Hurdle hurdle = file_.hurdle(accepted_, text);
    if (hurdle == SavedFile::Hurdle::Changed) {
        prompt_ = Prompt::OverwriteChanged;
        return false;
    }
    if (hurdle == SavedFile::Hurdle::ReadOnly || hurdle == SavedFile::Hurdle::HardLinks) {
        question_ = text;
        prompt_ = Prompt::WriteAnyway;
        return false;
    }
    if (hurdle == SavedFile::Hurdle::Refused) {
        accepted_ = 0;
        const std::string fallback = fallbackRecoveryPath(path_);
        say(text + (fallback.empty()
                        ? std::string()
                        : "; if the editor is ended, the unsaved level goes to " + fallback));
        return false;
    }
    accepted_ = 0;
    const std::string fixed = makeWritable(model_);
    std::string error;
    if (!file_.write(writeLevel(model_, crlf_), error)) {
        const std::string fallback = fallbackRecoveryPath(path_);
        say("not saved: " + error + "; save elsewhere" +
            (fallback.empty() ? std::string()
                              : "; if the editor is ended, the unsaved level goes to " + fallback));
        return false;
    }
    model_.markSaved();
    say("saved " + path_ + (fixed.empty() ? std::string() : " (" + fixed + ")"));
    if (quitAfterSave_) done_ = true;
    return true;
}

void Editor::playTestNow(bool fromCursor) {
    if (!playTest) return say("play-test is not available here");
    Model copy(model_.grid(), model_.caption());  // the level without its history
    // The game starts the player on the level's start square: a copy with the start moved
    // plays from the cursor and leaves the level's own start alone.
    if (fromCursor && !copy.setStart(cursor_.x, cursor_.y))
        return say("the level has no cells to start on");
    makeWritable(copy);  // the game must read what the editor shows
    say(playTest(writeLevel(copy, crlf_)));
}

void Editor::shareNow() {
    if (!share) return say("sharing as a link is for the browser edition");
    Model copy(model_.grid(), model_.caption());
    makeWritable(copy);
    say(share(writeLevel(copy, crlf_)));
}

void Editor::promptKey(int code) {
    const Prompt prompt = prompt_;
    switch (prompt) {
        case Prompt::Help:
        case Prompt::Notes:
            prompt_ = Prompt::None;
            return;
        case Prompt::QuitUnsaved:
            if (answerOf(code) == Answer::Yes) {
                prompt_ = Prompt::None;
                quitAfterSave_ = true;
                if (!save())
                    quitAfterSave_ =
                        prompt_ == Prompt::OverwriteChanged || prompt_ == Prompt::WriteAnyway;
            } else if (answerOf(code) == Answer::No) {
                done_ = true;
            } else if (answerOf(code) == Answer::Back) {
                prompt_ = Prompt::None;
            }
            return;
        case Prompt::OverwriteChanged:
            if (answerOf(code) == Answer::Yes) {
                prompt_ = Prompt::None;
                save(true);
            } else if (answerOf(code) == Answer::No || answerOf(code) == Answer::Back) {
                prompt_ = Prompt::None;
                quitAfterSave_ = false;
                accepted_ = 0;
                say("not saved: the file on disk is left as it is");
            }
            return;
        case Prompt::WriteAnyway:
            if (answerOf(code) == Answer::Yes) {
                prompt_ = Prompt::None;
                std::string text;
                accepted_ |= SavedFile::bit(file_.hurdle(accepted_, text));
                save();
            } else if (answerOf(code) == Answer::No || answerOf(code) == Answer::Back) {
                prompt_ = Prompt::None;
                quitAfterSave_ = false;
                accepted_ = 0;
                say("not saved: the file on disk is left as it is");
            }
            return;
        case Prompt::Restore:
            if (const Answer answer = answerOf(code); answer != Answer::None) answerRestore(answer);
            return;
        case Prompt::ChooseTile:
            prompt_ = Prompt::None;
            if (isTileDigit(code)) {
                tile_ = code - '0';
                return say(std::string("tile in use: ") + tileName(tile_));
            }
            return say("t wants a tile's digit: " + paletteDigits() + "; the tile in use stays " +
                       std::string(tileName(tile_)));
        case Prompt::Caption:
        case Prompt::Resize:
            break;
        case Prompt::None:
            return;
    }
    const std::size_t limit = prompt == Prompt::Caption ? kCaptionTyping : kSizeTyping;
    // A proposed line is replaced by what is typed, and edited by Backspace.
    if (linePrefilled_ && code >= 0x20 && code <= 0xFF && code != keys::kDelete) line_.clear();
    linePrefilled_ = false;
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
        cursor_ = {std::clamp(cursor_.x, 0, w - 1), std::clamp(cursor_.y, 0, h - 1)};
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
    sayDroppedHistory();
    verdict_.update(model_);
}

}  // namespace edit
