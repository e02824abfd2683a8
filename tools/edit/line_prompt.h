// The prompts of the editor and the level list: what a view is asking, the line typed at it, and
// the answers. The typing of a one-line prompt is alike in both views: Escape gives up,
// Backspace takes back the last character, Enter ends the line, and any other byte of the
// console's character set is typed, up to a limit; control codes are not text.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "console/keys.h"

namespace edit {

enum class LineKey { Typing, Cancelled, Entered };

inline LineKey typeInto(std::string& line, int code, std::size_t limit) {
    if (code == console::keys::kEscape) return LineKey::Cancelled;
    if (code == console::keys::kEnter) return LineKey::Entered;
    if (code == console::keys::kBackspace) {
        if (!line.empty()) line.pop_back();
    } else if (code >= 0x20 && code != console::keys::kDelete && code <= 0xFF &&
               line.size() < limit) {
        line += static_cast<char>(code);
    }
    return LineKey::Typing;
}

// The answer to a question of the editor's or the list's: y or n in either case, Escape to go
// back, d to discard (where a question offers it); any other key is no answer and is ignored.
enum class Answer { None, Yes, No, Back, Discard };

inline Answer answerOf(int code) {
    switch (code) {
        case 'y':
        case 'Y':
            return Answer::Yes;
        case 'n':
        case 'N':
            return Answer::No;
        case 'd':
        case 'D':
            return Answer::Discard;
        case console::keys::kEscape:
            return Answer::Back;
        default:
            return Answer::None;
    }
}

// What a view asks of the author while its keys wait: a page any key closes, a line to type, or a
// question.
enum class Prompt {
    None,
    Help,              // the keys
    Notes,             // how the game reads the file differently from its text
    ChooseTile,        // t: a tile's digit
    Caption,           // c: the caption's line
    Resize,            // r: the size's line, proposed
    Name,              // the list's a: a level's name or path
    QuitUnsaved,       // q with unsaved changes
    OverwriteChanged,  // a save over a file changed on disk
    WriteAnyway,       // a save of a read-only level, or of one with other names
    Restore,           // a recovery file found on opening
};

class PromptState {
public:
    Prompt kind() const { return kind_; }
    bool open() const { return kind_ != Prompt::None; }
    bool is(Prompt kind) const { return kind_ == kind; }
    const std::string& line() const { return line_; }

    // Opens a prompt; a line to edit starts with the text given, and a proposal (typed over)
    // with the text that the first character typed replaces.
    void ask(Prompt kind, std::string line = {}, bool proposal = false) {
        kind_ = kind;
        line_ = std::move(line);
        proposal_ = proposal;
    }
    void close() { kind_ = Prompt::None; }

    // A key at a line prompt: a proposal is replaced by what is typed, and edited by Backspace.
    LineKey type(int code, std::size_t limit) {
        if (proposal_ && code >= 0x20 && code <= 0xFF && code != console::keys::kDelete)
            line_.clear();
        proposal_ = false;
        return typeInto(line_, code, limit);
    }

private:
    Prompt kind_ = Prompt::None;
    std::string line_;
    bool proposal_ = false;
};

}  // namespace edit
