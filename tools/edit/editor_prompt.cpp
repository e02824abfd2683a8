// The editor's answers to a key while a prompt is open: the pages any key closes, the questions
// of the save and the recovery offer, the tile chooser and the caption's and the size's lines.
#include <algorithm>
#include <charconv>

#include "editor.h"
#include "line_prompt.h"
#include "tile_names.h"

namespace edit {

namespace {

// The caption line takes a few characters more than the game keeps, to show where it cuts.
constexpr std::size_t kCaptionTyping = 78;
// The longest size in range, "9999 x 9999", takes 11 characters and so fits.
constexpr std::size_t kSizeTyping = 12;

}  // namespace

void Editor::promptKey(int code) {
    // Copied because the branches below close the prompt, and the code after the switch still has
    // to tell a caption from a size.
    const Prompt prompt = prompt_.kind();
    // A save's question answered no: the save, and a quit waiting for it, are given up.
    const auto notSaved = [this] {
        prompt_.close();
        quitAfterSave_ = false;
        accepted_ = 0;
        say("not saved: the file on disk is left as it is");
    };
    switch (prompt) {
        case Prompt::Help:
        case Prompt::Notes:
            prompt_.close();
            return;
        case Prompt::QuitUnsaved:
            if (answerOf(code) == Answer::Yes) {
                // Closed before save() runs, since save() may open a question of its own. If
                // save() returns false, the quit stays pending only while such a question is open;
                // otherwise it is dropped.
                prompt_.close();
                quitAfterSave_ = true;
                if (!save())
                    quitAfterSave_ =
                        prompt_.is(Prompt::OverwriteChanged) || prompt_.is(Prompt::WriteAnyway);
            } else if (answerOf(code) == Answer::No) {
                // No leaves without saving; Back only closes the question.
                done_ = true;
            } else if (answerOf(code) == Answer::Back) {
                prompt_.close();
            }
            return;
        case Prompt::OverwriteChanged:
            if (answerOf(code) == Answer::Yes) {
                prompt_.close();
                save(true);
            } else if (answerOf(code) == Answer::No || answerOf(code) == Answer::Back) {
                notSaved();
            }
            return;
        case Prompt::WriteAnyway:
            if (answerOf(code) == Answer::Yes) {
                prompt_.close();
                std::string text;
                // The accepted set has not changed since the question, so hurdle() is asked again
                // for the bit of the one just agreed to; its text is not used here. Adding the bit
                // keeps the earlier yeses when save() runs again.
                accepted_ |= SavedFile::bit(file_.hurdle(accepted_, text));
                save();
            } else if (answerOf(code) == Answer::No || answerOf(code) == Answer::Back) {
                notSaved();
            }
            return;
        case Prompt::Restore:
            // A key that is no answer leaves the question open.
            if (const Answer answer = answerOf(code); answer != Answer::None) answerRestore(answer);
            return;
        case Prompt::ChooseTile:
            // The chooser closes on whatever key comes; one that is no tile digit leaves tile_ as
            // it was.
            prompt_.close();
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
        case Prompt::Name:  // the level list's
            return;
    }
    const std::size_t limit = prompt == Prompt::Caption ? kCaptionTyping : kSizeTyping;
    const LineKey typed = prompt_.type(code, limit);
    if (typed == LineKey::Cancelled) prompt_.close();
    if (typed == LineKey::Entered) {
        prompt_.close();
        // Read after close(), so close() has to leave the typed text in place.
        const std::string& line = prompt_.line();
        if (prompt == Prompt::Caption) {
            model_.setCaption(line);
            say(line.size() > kCaptionLimit ? "caption cut to the 58 characters the game shows"
                                            : "caption set");
            return;
        }
        std::int32_t w = 0, h = 0;
        // from_chars skips no blanks, so they are passed over by hand. In "20 x 10" the first
        // number stops after 20, the loop passes " x " and the second reads 10 up to the end.
        // "2010" leaves nothing for the second number, and a blank after the height fails the test
        // on second.ptr.
        const char* begin = line.data();
        const char* end = begin + line.size();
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
        // clamp needs bounds in order, so this waits until resize() has accepted sides of at least
        // 1. A cursor at column 15 moves to 9 when the width becomes 10.
        cursor_ = {std::clamp(cursor_.x, 0, w - 1), std::clamp(cursor_.y, 0, h - 1)};
        return say("resized to " + std::to_string(w) + " x " + std::to_string(h));
    }
}

}  // namespace edit
