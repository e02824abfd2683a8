// The terminal backend's key table: what ncurses reports, in the console's key codes.
#include "console/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <vector>

using console::terminal::translateKey;

namespace {

// Copies just the codes that count covers, so a key that is ignored gives an empty vector.
std::vector<int> codes(bool isKeyCode, unsigned value) {
    const auto key = translateKey(isKeyCode, value);
    return std::vector<int>(key.codes, key.codes + key.count);
}

}  // namespace

// The first of two codes is 224 or 0 and the second tells the key: up is 224, 72 and F1 is 0, 59.
// Shifted arrows give the same pair as plain ones. Enter on the keypad and Backspace give a single
// code, as their character forms do.
TEST(TerminalKeys, KeysWithoutACharacterComeAsTwoCodes) {
    const struct {
        const char* name;
        unsigned key;
        std::vector<int> codes;
    } cases[] = {
        {"up", KEY_UP, {224, 72}},          {"left", KEY_LEFT, {224, 75}},
        {"right", KEY_RIGHT, {224, 77}},    {"down", KEY_DOWN, {224, 80}},
        {"shift up", KEY_SR, {224, 72}},    {"shift left", KEY_SLEFT, {224, 75}},
        {"shift right", KEY_SRIGHT, {224, 77}}, {"shift down", KEY_SF, {224, 80}},
        {"home", KEY_HOME, {224, 71}},      {"end", KEY_END, {224, 79}},
        {"page up", KEY_PPAGE, {224, 73}},  {"page down", KEY_NPAGE, {224, 81}},
        {"insert", KEY_IC, {224, 82}},      {"delete", KEY_DC, {224, 83}},
        {"F1", static_cast<unsigned>(KEY_F(1)), {0, 59}},
        {"F10", static_cast<unsigned>(KEY_F(10)), {0, 68}},
        {"F11", static_cast<unsigned>(KEY_F(11)), {224, 133}},
        {"keypad centre", KEY_B2, {0, 76}},
        {"Enter on the keypad", KEY_ENTER, {13}},
        {"Backspace", KEY_BACKSPACE, {8}},
        {"a resize is no key", KEY_RESIZE, {}},
        {"a mouse event is no key", KEY_MOUSE, {}},
    };
    // The flag is needed because the numbers overlap: KEY_UP is 259, which is also the character
    // U+0103.
    for (const auto& c : cases) EXPECT_EQ(codes(true, c.key), c.codes) << c.name;
}

// Values up to 255 pass through, with two exceptions: DEL becomes 8, the same as Ctrl-H, and NUL
// gives nothing. Enter and Ctrl-J stay apart as 13 and 10.
TEST(TerminalKeys, CharactersComeAsTheirCode) {
    const struct {
        const char* name;
        unsigned ch;
        std::vector<int> codes;
    } cases[] = {
        {"Enter", '\r', {13}},   {"Ctrl-J", '\n', {10}},      {"Backspace as DEL", 127, {8}},
        {"Ctrl-H", 8, {8}},      {"Esc", 27, {27}},           {"Tab", 9, {9}},
        {"Space", ' ', {32}},    {"capital M", 'M', {77}},    {"lower-case p", 'p', {112}},
        {"e acute", 0xE9, {233}}, {"beyond Latin-1", 0x20AC, {}}, {"NUL", 0, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(codes(false, c.ch), c.codes) << c.name;
}
