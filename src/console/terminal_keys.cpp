#include "console/terminal_keys.h"

#include <curses.h>
#include <term.h>

namespace console::terminal {

namespace {

struct ExtendedKey {
    const char* capability;  // terminfo name of the key's sequence
    int prefix, code;
    int keyCode = 0;  // what ncurses delivers for it on this terminal, once learnt
};

// Ctrl and Alt with the cursor keys: xterm's modifier 5 is Ctrl, 3 is Alt, 2 is Shift.
ExtendedKey extendedKeys[] = {
    {"kUP5", 224, 141}, {"kLFT5", 224, 115}, {"kRIT5", 224, 116}, {"kDN5", 224, 145},
    {"kUP3", 0, 152},   {"kLFT3", 0, 155},   {"kRIT3", 0, 157},   {"kDN3", 0, 160},
    {"kUP", 224, 72},   {"kDN", 224, 80},  // Shift with up and down
};

KeyCodes two(int prefix, int code) { return KeyCodes{2, {prefix, code}}; }
KeyCodes one(int code) { return KeyCodes{1, {code, 0}}; }

}  // namespace

void learnExtendedKeys() {
    for (ExtendedKey& key : extendedKeys) {
        char* sequence = tigetstr(const_cast<char*>(key.capability));
        if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
        const int code = key_defined(sequence);
        if (code > 0) key.keyCode = code;
    }
}

KeyCodes translateKey(bool isKeyCode, unsigned value) {
    if (!isKeyCode) {
        switch (value) {
            case '\r':
                return one(13);
            case 127:  // what most terminals send for Backspace
                return one(8);
            default:
                // Characters beyond Latin-1 have no one-byte key code.
                if (value == 0 || value > 255) return {};
                return one(static_cast<int>(value));
        }
    }
    const int key = static_cast<int>(value);
    if (key >= KEY_F(1) && key <= KEY_F(10)) return two(0, 59 + (key - KEY_F(1)));
    if (key >= KEY_F(13) && key <= KEY_F(22)) return two(0, 84 + (key - KEY_F(13)));  // Shift
    switch (key) {
        case KEY_UP:
        case KEY_SR:
            return two(224, 72);
        case KEY_DOWN:
        case KEY_SF:
            return two(224, 80);
        case KEY_LEFT:
        case KEY_SLEFT:
            return two(224, 75);
        case KEY_RIGHT:
        case KEY_SRIGHT:
            return two(224, 77);
        case KEY_HOME:
            return two(224, 71);
        case KEY_END:
            return two(224, 79);
        case KEY_PPAGE:
            return two(224, 73);
        case KEY_NPAGE:
            return two(224, 81);
        case KEY_IC:
            return two(224, 82);
        case KEY_DC:
            return two(224, 83);
        case KEY_F(11):
            return two(224, 133);
        case KEY_F(12):
            return two(224, 134);
        // The keypad's own keys, where the terminal tells them apart (Num Lock off).
        case KEY_A1:
            return two(0, 71);
        case KEY_A3:
            return two(0, 73);
        case KEY_B2:
            return two(0, 76);
        case KEY_C1:
            return two(0, 79);
        case KEY_C3:
            return two(0, 81);
        case KEY_ENTER:
            return one(13);
        case KEY_BACKSPACE:
            return one(8);
        case KEY_BTAB:
            return two(0, 15);
        default:
            break;
    }
    for (const ExtendedKey& extended : extendedKeys)
        if (extended.keyCode != 0 && extended.keyCode == key)
            return two(extended.prefix, extended.code);
    return {};
}

}  // namespace console::terminal
