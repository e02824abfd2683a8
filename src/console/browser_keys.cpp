#include "console/browser_keys.h"

#include <cstddef>

#include "console/console.h"
#include "console/display.h"
#include "console/input_events.h"
#include "console/keys.h"

namespace console::browser {

namespace {

using namespace console::keys;

struct Sequence {
    std::string_view text;  // after the escape
    int prefix, code;
};

// The cursor block, the function keys and Shift with Tab, as xterm sends them in normal and in
// application cursor mode. Shift changes no key here: Shift with up is up.
constexpr Sequence kSequences[] = {
    {"[A", kPrefixExtended, kUp},
    {"[B", kPrefixExtended, kDown},
    {"[C", kPrefixExtended, kRight},
    {"[D", kPrefixExtended, kLeft},
    {"OA", kPrefixExtended, kUp},
    {"OB", kPrefixExtended, kDown},
    {"OC", kPrefixExtended, kRight},
    {"OD", kPrefixExtended, kLeft},
    {"[H", kPrefixExtended, kHome},
    {"[F", kPrefixExtended, kEnd},
    {"OH", kPrefixExtended, kHome},
    {"OF", kPrefixExtended, kEnd},
    {"[1~", kPrefixExtended, kHome},
    {"[4~", kPrefixExtended, kEnd},
    {"[2~", kPrefixExtended, kInsert},
    {"[3~", kPrefixExtended, kDeleteKey},
    {"[5~", kPrefixExtended, kPageUp},
    {"[6~", kPrefixExtended, kPageDown},
    {"[E", kPrefixKeypad, kCenter},
    {"OE", kPrefixKeypad, kCenter},
    {"[Z", kPrefixKeypad, kBackTab},
    {"OP", kPrefixKeypad, kF1},
    {"OQ", kPrefixKeypad, kF1 + 1},
    {"OR", kPrefixKeypad, kF1 + 2},
    {"OS", kPrefixKeypad, kF1 + 3},
    {"[15~", kPrefixKeypad, kF1 + 4},
    {"[17~", kPrefixKeypad, kF1 + 5},
    {"[18~", kPrefixKeypad, kF1 + 6},
    {"[19~", kPrefixKeypad, kF1 + 7},
    {"[20~", kPrefixKeypad, kF1 + 8},
    {"[21~", kPrefixKeypad, kF1 + 9},
    {"[23~", kPrefixExtended, kF11},
    {"[24~", kPrefixExtended, kF12},
    {"[1;2A", kPrefixExtended, kUp},
    {"[1;2B", kPrefixExtended, kDown},
    {"[1;2C", kPrefixExtended, kRight},
    {"[1;2D", kPrefixExtended, kLeft},
    {"[1;5A", kPrefixExtended, kCtrlUp},
    {"[1;5B", kPrefixExtended, kCtrlDown},
    {"[1;5C", kPrefixExtended, kCtrlRight},
    {"[1;5D", kPrefixExtended, kCtrlLeft},
    {"[1;3A", kPrefixKeypad, kAltUp},
    {"[1;3B", kPrefixKeypad, kAltDown},
    {"[1;3C", kPrefixKeypad, kAltRight},
    {"[1;3D", kPrefixKeypad, kAltLeft},
    {"[1;2P", kPrefixKeypad, kShiftF1},
    {"[1;2Q", kPrefixKeypad, kShiftF1 + 1},
    {"[1;2R", kPrefixKeypad, kShiftF1 + 2},
    {"[1;2S", kPrefixKeypad, kShiftF1 + 3},
    {"[15;2~", kPrefixKeypad, kShiftF1 + 4},
    {"[17;2~", kPrefixKeypad, kShiftF1 + 5},
    {"[18;2~", kPrefixKeypad, kShiftF1 + 6},
    {"[19;2~", kPrefixKeypad, kShiftF1 + 7},
    {"[20;2~", kPrefixKeypad, kShiftF1 + 8},
    {"[21;2~", kPrefixKeypad, kShiftF1 + 9},
};

bool isFinal(char c) {
    return c >= 0x40 && c <= 0x7E;
}

// The length of the control sequence or SS3 sequence after an escape at data[0], 0 when the
// escape stands alone (the Escape key) or starts no such sequence.
std::size_t sequenceLength(std::string_view data) {
    if (data.size() < 2) return 0;
    if (data[1] == 'O') return data.size() >= 3 ? 3 : 0;
    if (data[1] != '[') return 0;
    for (std::size_t i = 2; i < data.size(); ++i) {
        const char c = data[i];
        if (isFinal(c)) return i + 1;
        if (c < 0x20 || c > 0x7E) return 0;  // broken off: no sequence
    }
    return 0;
}

// An SGR mouse report's parameters ("<b;x;y" with M or m); false when it is not one.
bool mouseReport(std::string_view body, char final, std::vector<Input>& codes) {
    if (body.empty() || body[0] != '<') return false;
    long values[3] = {0, 0, 0};
    int field = 0;
    bool digit = false;
    for (std::size_t i = 1; i < body.size(); ++i) {
        const char c = body[i];
        if (c == ';') {
            if (!digit || ++field > 2) return false;
            digit = false;
        } else if (c >= '0' && c <= '9') {
            if (values[field] > 100000) return false;
            values[field] = values[field] * 10 + (c - '0');
            digit = true;
        } else {
            return false;
        }
    }
    if (field != 2 || !digit) return true;  // a report, but not one we can read: dropped
    const long button = values[0], column = values[1] - 1, row = values[2] - 1;
    if (column < 0 || row < 0 || column >= kColumns || row >= kRows) return true;
    MouseAction what;
    if (final == 'm' && (button & 3) == 0)
        what = MouseAction::Release;
    else if (final == 'M' && button == 0)
        what = MouseAction::Press;
    else if (final == 'M' && button == 32)
        what = MouseAction::Drag;
    else
        return true;  // other buttons, the wheel, modifiers: nothing for the editor
    codes.push_back(kPrefixKeypad);
    codes.push_back(
        Input(kMouse, MouseEvent{static_cast<int>(column), static_cast<int>(row), what}));
    return true;
}

void translateSequence(std::string_view sequence, std::vector<Input>& codes) {
    const std::string_view body = sequence.substr(1);
    for (const Sequence& known : kSequences) {
        if (known.text == body) {
            codes.push_back(known.prefix);
            codes.push_back(known.code);
            return;
        }
    }
    if (body.size() >= 2 && body[0] == '[')
        mouseReport(body.substr(1, body.size() - 2), body.back(), codes);
}

}  // namespace

void translateInput(std::string_view data, std::vector<Input>& codes) {
    std::size_t i = 0;
    while (i < data.size()) {
        const unsigned char byte = static_cast<unsigned char>(data[i]);
        if (byte == kEscape) {
            const std::size_t length = sequenceLength(data.substr(i));
            if (length == 0) {
                codes.push_back(kEscape);
                ++i;
            } else {
                translateSequence(data.substr(i, length), codes);
                i += length;
            }
            continue;
        }
        if (byte == '\r') {
            codes.push_back(kEnter);
        } else if (byte == kDelete) {
            codes.push_back(kBackspace);  // what the page's terminal sends for Backspace
        } else if (byte < 0x80) {
            if (byte != 0) codes.push_back(byte);
        } else {
            char32_t ch = 0;
            const int length = decodeUtf8(data.substr(i), ch);
            if (length == 0) {  // not UTF-8: a byte the terminal would not send; skipped
                ++i;
                continue;
            }
            // Characters beyond Latin-1 have no one-byte key code.
            if (ch <= 0xFF) codes.push_back(static_cast<int>(ch));
            i += static_cast<std::size_t>(length);
            continue;
        }
        ++i;
    }
}

}  // namespace console::browser
