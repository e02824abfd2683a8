/*
 * Turns keys and mouse events into changes of one level, and keeps the cursor, the open prompt,
 * the status message and the verdict in step with them. A key goes to the open prompt if there is
 * one, otherwise to the key table's action; after either, dropped undo steps are reported and the
 * verdict is updated. Painting by key or mouse shares one drawing flag, which brackets a stroke in
 * the model's history. Saving and restoring can stop at a prompt and go on from its answer, so
 * their progress is held in members between calls.
 */
#include "editor.h"

#include <algorithm>

#include "console/console.h"
#include "console/input_events.h"
#include "console/keys.h"
#include "level/tile_table.h"
#include "line_prompt.h"

namespace edit {

namespace keys = console::keys;

namespace {

// Shifts round down, so 1536 bytes read as "1 KB".
std::string bytesText(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20)) return std::to_string(bytes >> 20) + " MB";
    if (bytes >= 1024) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

bool isTileDigit(int code) {
    for (std::int32_t t : kPalette)
        if (code == '0' + t) return true;
    return false;
}

// The members are initialised in the order the header declares them: path_ comes first because
// recoveryPath_ and file_ are built from it, the parameter having been moved from. Only the model
// is moved out of loaded, so its notes can still be read in the body.
Editor::Editor(std::string path, Loaded loaded, bool isNew)
    : path_(std::move(path)),
      recoveryPath_(edit::recoveryPath(path_)),
      crlf_(loaded.crlf),
      file_(path_, isNew ? nullptr : &loaded.digest),
      model_(std::move(loaded.model)) {
    const check::Square s = model_.start();
    // A start outside the grid cannot hold the cursor, which then begins at the top left square.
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

void Editor::offerRecoveries(RecoveryOffers offers) {
    offers_ = std::move(offers);
    if (offers_.ready()) prompt_.ask(Prompt::Restore);
}

// Handles the answer for the file at the front of the offers. The path is copied before next()
// moves on, and the prompt is set for the following offer or closed before the answer is acted on,
// so every return below leaves the right prompt.
void Editor::answerRestore(Answer answer) {
    const std::string path = offers_.front().path;
    const std::string text = offers_.next();
    if (offers_.ready())
        prompt_.ask(Prompt::Restore);
    else
        prompt_.close();
    // Offered, it is older than the next save whatever the answer.
    file_.supersede(path);
    if (answer == Answer::Discard)
        return say(sys::removeFile(path) ? "discarded " + path : "could not remove " + path);
    if (answer != Answer::Yes)
        return say("kept " + path + " until the next save, or d at its next offer discards it");
    Loaded restored = readLevel(text);
    // Returning before model_ is assigned keeps the level being edited untouched.
    if (restored.tooLarge)
        return say("cannot restore " + path + ": " + restored.notes.front() +
                   "; the file stays as it is");
    model_ = std::move(restored.model);
    // The restored text is not what the level file holds, so the model counts as changed until it
    // is saved.
    model_.markUnsaved();
    const check::Square s = model_.start();
    cursor_ = model_.inside(s.x, s.y) ? s : check::Square{0, 0};
    const std::size_t more = prompt_.is(Prompt::Restore) ? offers_.more() + 1 : 0;
    say("restored the unsaved level from " + path + ": w saves it" +
        (more == 0 ? std::string() : " (" + std::to_string(more) + " more to offer)"));
}

// Clears said_ first, so that sayDroppedHistory can tell a message of this key from an older one.
void Editor::handleKey(int code) {
    said_ = false;
    if (code == keys::kPrefixKeypad || code == keys::kPrefixExtended) {
        // The second code belongs to the same key and must be read here, or the next call would
        // take it for a key of its own.
        const int second = console::readKey();
        if (code == keys::kPrefixKeypad && second == keys::kMouse) {
            mouse(console::readMouse());
            return;
        }
        // A key without a character closes a prompt that only shows or offers something; a prompt
        // that asks a question stays open. Neither case reaches the key table.
        if (prompt_.open()) {
            if (prompt_.is(Prompt::Help) || prompt_.is(Prompt::Notes) ||
                prompt_.is(Prompt::ChooseTile))
                prompt_.close();
            return;
        }
        dispatch(afterPrefix(second));
    } else if (prompt_.open()) {
        promptKey(code);
    } else {
        dispatch(code);
    }
    sayDroppedHistory();
    verdict_.update(model_);
}

void Editor::sayDroppedHistory() {
    const std::size_t dropped = model_.takeDropped();
    if (dropped == 0) return;
    // After what this key said, or instead of an older message.
    if (!said_) message_.clear();
    // Joined to what the key said, as in "saved a.txt; the oldest undo step was dropped".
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

// Clamps the target to the grid, then stops if the cursor would not move. At x 9 of a level 10
// wide, a step right is clamped back to 9 and paints nothing.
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

// Does nothing without an open stroke, so callers need not check first.
void Editor::endDrawing() {
    if (!drawing_) return;
    drawing_ = false;
    model_.endStroke();
}

// A save may take several calls. Each hurdle that needs a yes opens a prompt and returns false,
// and the next call gets past it through its bit in accepted_. The bits are cleared on a refusal
// and just before writing, so a yes counts for one save only.
bool Editor::save(bool overwriteChanged) {
    if (overwriteChanged) accepted_ |= SavedFile::bit(SavedFile::Hurdle::Changed);
    std::string text;
    const SavedFile::Hurdle hurdle = file_.hurdle(accepted_, text);
    if (hurdle == SavedFile::Hurdle::Changed) {
        prompt_.ask(Prompt::OverwriteChanged);
        return false;
    }
    if (hurdle == SavedFile::Hurdle::ReadOnly || hurdle == SavedFile::Hurdle::HardLinks) {
        question_ = text;
        prompt_.ask(Prompt::WriteAnyway);
        return false;
    }
    if (hurdle == SavedFile::Hurdle::Refused) {
        accepted_ = 0;
        say(text + fallbackNote(path_));
        return false;
    }
    accepted_ = 0;
    // Must come before writeLevel, so that the text written is that of the adjusted model.
    const std::string fixed = makeWritable(model_);
    std::string error;
    if (!file_.write(writeLevel(model_, crlf_), error)) {
        say("not saved: " + error + "; save elsewhere" + fallbackNote(path_));
        return false;
    }
    // Reached only after a successful write; a failed one leaves the model unsaved and the editor
    // open, even when quitting asked for the save.
    model_.markSaved();
    say("saved " + path_ + (fixed.empty() ? std::string() : " (" + fixed + ")"));
    if (quitAfterSave_) done_ = true;
    return true;
}

void Editor::mouse(const console::MouseEvent& event) {
    using console::MouseAction;
    const int column = event.column;
    const int row = event.row;
    const MouseAction what = event.action;
    if (prompt_.open() || marking_ || view_ != View::Plan) return;
    // Screen row 0 lies above the map, so row 1 shows planTop_. With planLeft_ 20 and planTop_ 5,
    // column 3 of row 1 is square (23, 5).
    const std::int32_t x = planLeft_ + column;
    const std::int32_t y = planTop_ + row - 1;
    if (row < 1 || row > mapRows() || !model_.inside(x, y)) {
        // A button let go outside the map must still end the stroke, or later movement would go on
        // painting.
        if (what == MouseAction::Release) endDrawing();
        return;
    }
    // A press during an open stroke is ignored, so beginStroke is not called twice for one
    // endStroke.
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
    // handleKey returns right after a mouse event, so its closing steps are repeated here.
    sayDroppedHistory();
    verdict_.update(model_);
}

}  // namespace edit
