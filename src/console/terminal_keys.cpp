/*
 * Turns what ncurses reads from the keyboard into the console's one- or two-part key codes.
 * Characters are handled first, then runs of function keys, then the fixed KEY_* constants, and
 * last a table of keys whose codes depend on the terminal. learnExtendedKeys writes those codes
 * into the table, which translateKey only reads, so until it has run the table's rows match
 * nothing.
 */
#include "console/terminal_keys.h"

#include <curses.h>
#include <term.h>

#include "console/keys.h"

namespace console::terminal {

namespace {

using namespace console::keys;

struct ExtendedKey {
    const char* capability;  // terminfo name of the key's sequence
    int prefix, code;
    // 0 means no code was found, and translateKey passes over the row.
    int keyCode = 0;  // what ncurses delivers for it on this terminal, once learnt
};

// Ctrl and Alt with the cursor keys: xterm's modifier 5 is Ctrl, 3 is Alt, 2 is Shift.
ExtendedKey extendedKeys[] = {
    {"kUP5", kPrefixExtended, kCtrlUp},
    {"kLFT5", kPrefixExtended, kCtrlLeft},
    {"kRIT5", kPrefixExtended, kCtrlRight},
    {"kDN5", kPrefixExtended, kCtrlDown},
    {"kUP3", kPrefixKeypad, kAltUp},
    {"kLFT3", kPrefixKeypad, kAltLeft},
    {"kRIT3", kPrefixKeypad, kAltRight},
    {"kDN3", kPrefixKeypad, kAltDown},
    // Shift with up and down
    {"kUP", kPrefixExtended, kUp},
    {"kDN", kPrefixExtended, kDown},
};

KeyCodes two(int prefix, int code) { return KeyCodes{2, {prefix, code}}; }
KeyCodes one(int code) { return KeyCodes{1, {code, 0}}; }

}  // namespace

void learnExtendedKeys() {
    for (ExtendedKey& key : extendedKeys) {
        char* sequence = tigetstr(const_cast<char*>(key.capability));
        // tigetstr gives null for an absent capability and -1 for a name that is no string
        // capability; neither may reach key_defined, which reads the string.
        if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
        const int code = key_defined(sequence);
        // key_defined gives 0 for an unbound sequence and -1 for one that conflicts with longer
        // ones, so only positive results are key codes.
        if (code > 0) key.keyCode = code;
    }
}

KeyCodes translateKey(bool isKeyCode, unsigned value) {
    if (!isKeyCode) {
        switch (value) {
            case '\r':
                return one(kEnter);
            case kDelete:  // what most terminals send for Backspace
                return one(kBackspace);
            default:
                // Characters beyond Latin-1 have no one-byte key code.
                if (value == 0 || value > 255) return {};
                // The character 224 comes back with count 1, so count, not the value, tells it
                // from a prefix.
                return one(static_cast<int>(value));
        }
    }
    const int key = static_cast<int>(value);
    // Relies on consecutive codes on both sides: KEY_F(3) becomes kF1 + 2.
    if (key >= KEY_F(1) && key <= KEY_F(10)) return two(kPrefixKeypad, kF1 + (key - KEY_F(1)));
    if (key >= KEY_F(13) && key <= KEY_F(22)) {  // Shift
        return two(kPrefixKeypad, kShiftF1 + (key - KEY_F(13)));
    }
    switch (key) {
        case KEY_UP:
        // KEY_SR and KEY_SF are the scroll keys, which terminfo entries such as xterm's use for
        // Shift with up and down.
        case KEY_SR:
            return two(kPrefixExtended, kUp);
        case KEY_DOWN:
        case KEY_SF:
            return two(kPrefixExtended, kDown);
        case KEY_LEFT:
        case KEY_SLEFT:
            return two(kPrefixExtended, kLeft);
        case KEY_RIGHT:
        case KEY_SRIGHT:
            return two(kPrefixExtended, kRight);
        case KEY_HOME:
            return two(kPrefixExtended, kHome);
        case KEY_END:
            return two(kPrefixExtended, kEnd);
        case KEY_PPAGE:
            return two(kPrefixExtended, kPageUp);
        case KEY_NPAGE:
            return two(kPrefixExtended, kPageDown);
        case KEY_IC:
            return two(kPrefixExtended, kInsert);
        case KEY_DC:
            return two(kPrefixExtended, kDeleteKey);
        case KEY_F(11):
            return two(kPrefixExtended, kF11);
        case KEY_F(12):
            return two(kPrefixExtended, kF12);
        // The keypad's own keys, where the terminal tells them apart (Num Lock off).
        case KEY_A1:
            // Same second code as KEY_HOME; only the prefix differs.
            return two(kPrefixKeypad, kHome);
        case KEY_A3:
            return two(kPrefixKeypad, kPageUp);
        case KEY_B2:
            return two(kPrefixKeypad, kCenter);
        case KEY_C1:
            return two(kPrefixKeypad, kEnd);
        case KEY_C3:
            return two(kPrefixKeypad, kPageDown);
        case KEY_ENTER:
            return one(kEnter);
        case KEY_BACKSPACE:
            return one(kBackspace);
        case KEY_BTAB:
            return two(kPrefixKeypad, kBackTab);
        default:
            break;
    }
    // Learnt codes are known only at run time, so they cannot be case labels.
    for (const ExtendedKey& extended : extendedKeys)
        if (extended.keyCode != 0 && extended.keyCode == key)
            return two(extended.prefix, extended.code);
    return {};
}

}  // namespace console::terminal
