// A view's keys as one table: the codes each key comes as, how the help screen names it, its
// help line and what it does. The help screen and the hint for a key that does nothing are made
// from the table, so a key added there is in the help at once and no list of keys drifts.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace edit {

// A key without a character (the cursor block, F1) by the second of its two codes: the first
// codes are bytes, so the two kinds never meet.
inline constexpr int kAfterPrefix = 0x100;
constexpr int afterPrefix(int code) {
    return kAfterPrefix | code;
}

enum KeyFlag : unsigned {
    kShowsHelp = 1,    // the key the hints point to
    kKeepsStroke = 2,  // the editor's draw mode goes on through it (moving, choosing a tile)
};

template <class View>
struct KeyBinding {
    std::array<int, 4> codes{};  // the codes it comes as; 0 fills the unused places
    bool (*matches)(int code);   // or a rule for a run of codes (the tile digits); may be null
    std::string_view keys;       // as the help screen names them
    std::string_view help;
    void (*action)(View& view, int code);
    unsigned flags = 0;
    std::string_view brief = {};  // its word in a view's line of keys ("a add"), if it has one

    bool answers(int code) const {
        for (int c : codes)
            if (c != 0 && c == code) return true;
        return matches != nullptr && matches(code);
    }
};

template <class View>
using KeyTable = std::span<const KeyBinding<View>>;

// The binding of a code (afterPrefix for a key without a character), or null.
template <class View>
const KeyBinding<View>* findKey(KeyTable<View> table, int code) {
    for (const KeyBinding<View>& binding : table)
        if (binding.answers(code)) return &binding;
    return nullptr;
}

// A key as a hint names it: its character, "space", or "that key".
inline std::string keyName(int code) {
    if (code > 0x20 && code < 0x7F) return std::string(1, static_cast<char>(code));
    if (code == ' ') return "space";
    return "that key";
}

// What the message line says to a key the table does not hold: "j does nothing here: ? lists
// the keys", the help key as the table names it first.
template <class View>
std::string nothingHere(KeyTable<View> table, int code) {
    std::string_view help = "?";
    for (const KeyBinding<View>& binding : table)
        if ((binding.flags & kShowsHelp) != 0)
            help = binding.keys.substr(0, binding.keys.find(' '));
    return keyName(code) + " does nothing here: " + std::string(help) + " lists the keys";
}

// The line of keys a view shows under its content: each key's brief, two blanks apart.
template <class View>
std::string briefLine(KeyTable<View> table) {
    std::string line;
    for (const KeyBinding<View>& binding : table) {
        if (binding.brief.empty()) continue;
        if (!line.empty()) line += "  ";
        line += binding.brief;
    }
    return line;
}

}  // namespace edit
