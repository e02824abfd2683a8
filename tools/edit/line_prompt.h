// The prompts of the editor and the level list. The typing of a one-line prompt, alike in the editor and the level list: Escape gives up,
// Backspace takes back the last character, Enter ends the line, and any other byte of the
// console's character set is typed, up to a limit; control codes are not text.
#pragma once

#include <cstddef>
#include <string>

#include "console/keys.h"

namespace edit {

enum class LineKey { Typing, Cancelled, Entered };

inline LineKey typeInto(std::string& line, int code, std::size_t limit) {
    if (code == console::keys::kEscape) return LineKey::Cancelled;
    if (code == console::keys::kEnter) return LineKey::Entered;
    if (code == console::keys::kBackspace) {
        if (!line.empty()) line.pop_back();
    } else if (code >= 0x20 && code != console::keys::kDelete && code <= 0xFF && line.size() < limit) {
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

}  // namespace edit
