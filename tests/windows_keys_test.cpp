// Which console input events count as a waiting key for the Windows console backend: exactly
// those for which _getch delivers codes, so that a key reported waiting never makes the read
// that follows block, and no key _getch would deliver is thrown away.
#include "console/windows_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using console::windows::givesKeyCodes;
using console::windows::InputEvent;
using console::windows::Runtime;
namespace keys = console::windows;

namespace {

// Scan codes of the PC keyboard.
constexpr std::uint16_t kEsc = 1, kTwo = 3, kBackspace = 14, kTab = 15, kA = 30, kEnter = 28,
                        kLeftShift = 42, kBackslash = 43, kSlash = 53, kLeftCtrl = 29, kAlt = 56,
                        kSpace = 57, kCapsLock = 58, kF1 = 59, kF10 = 68, kNumLock = 69,
                        kScrollLock = 70, kHome = 71, kUp = 72, kKeypadMinus = 74, kKeypad5 = 76,
                        kKeypadPlus = 78, kDelete = 83, kF11 = 87, kF12 = 88, kLeftWindows = 91;

// Builds a key-down event: the first flag marks a keyboard event, the second a press. The defaults
// mean no character and no modifier, so press(kUp) is the keypad's key with Num Lock off, and
// adding kEnhancedKey turns the same scan code into the separate arrow key.
InputEvent press(std::uint16_t scan, char16_t ch = 0, std::uint32_t controlKeys = 0) {
    return InputEvent{true, true, scan, ch, controlKeys};
}

// One event with the answer expected for each runtime. The name also becomes part of the test's
// name, so it must stay unique once everything but letters and digits has been replaced.
struct Case {
    const char* name;
    InputEvent event;
    bool onWindows;
    bool onWine;
};

// GoogleTest finds this through the namespace of Case and prints the name when a case fails,
// instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << c.name;
}

// The scan code alone does not decide the answer; character, modifiers and the enhanced flag count
// too. Alt with keypad Home gives codes only on Wine, while Alt with the enhanced up arrow gives
// them on both. Without a character, Alt with slash counts on Windows but Alt with backslash on
// neither. A new row needs both answers, since neither column follows from the other.
const Case kCases[] = {
    // What _getch reads past everywhere.
    {"not a keyboard event", InputEvent{false, true, kA, u'a', 0}, false, false},
    {"key release", InputEvent{true, false, kA, u'a', 0}, false, false},
    {"arrow release", InputEvent{true, false, kUp, 0, keys::kEnhancedKey}, false, false},
    {"Shift alone", press(kLeftShift, 0, keys::kShift), false, false},
    {"Ctrl alone", press(kLeftCtrl, 0, keys::kLeftCtrl), false, false},
    {"right Ctrl alone", press(kLeftCtrl, 0, keys::kRightCtrl | keys::kEnhancedKey), false, false},
    {"Alt alone", press(kAlt, 0, keys::kLeftAlt), false, false},
    {"AltGr alone", press(kAlt, 0, keys::kRightAlt | keys::kLeftCtrl | keys::kEnhancedKey), false,
     false},
    {"Caps Lock", press(kCapsLock), false, false},
    {"Num Lock", press(kNumLock, 0, keys::kEnhancedKey), false, false},
    {"Scroll Lock", press(kScrollLock), false, false},
    {"Windows key", press(kLeftWindows, 0, keys::kEnhancedKey), false, false},
    {"keypad 5 with Num Lock off", press(kKeypad5), false, false},
    {"Ctrl with backslash, no character", press(kBackslash, 0, keys::kLeftCtrl), false, false},
    {"Alt with backslash, no character", press(kBackslash, 0, keys::kLeftAlt), false, false},
    {"keypad minus without a character", press(kKeypadMinus), false, false},
    {"keypad plus without a character", press(kKeypadPlus), false, false},

    // Keys with a character: one code on both runtimes.
    {"letter", press(kA, u'a'), true, true},
    {"capital", press(kA, u'A', keys::kShift), true, true},
    {"Enter", press(kEnter, u'\r'), true, true},
    {"keypad Enter", press(kEnter, u'\r', keys::kEnhancedKey), true, true},
    {"Esc", press(kEsc, 0x1B), true, true},
    {"Space", press(kSpace, u' '), true, true},
    {"Backspace", press(kBackspace, 0x08), true, true},
    {"Ctrl with a letter", press(kA, 0x01, keys::kLeftCtrl), true, true},
    {"AltGr character", press(kTwo, u'@', keys::kRightAlt | keys::kLeftCtrl), true, true},
    {"character from no key (pasted)", press(0, u'\u00E9'), true, true},

    // The cursor keys: 224 then the key's code, or 0 then it from the keypad.
    {"up arrow", press(kUp, 0, keys::kEnhancedKey), true, true},
    {"Delete", press(kDelete, 0, keys::kEnhancedKey), true, true},
    {"Ctrl with up arrow", press(kUp, 0, keys::kEnhancedKey | keys::kLeftCtrl), true, true},
    {"Shift with Home", press(kHome, 0, keys::kEnhancedKey | keys::kShift), true, true},
    {"keypad up, Num Lock off", press(kUp), true, true},
    {"Ctrl with keypad up", press(kUp, 0, keys::kRightCtrl), true, true},
    {"Alt with up arrow", press(kUp, 0, keys::kEnhancedKey | keys::kLeftAlt), true, true},

    // Wine's _getch gives codes for the keypad's cursor keys with any modifier.
    {"Alt with keypad Home", press(kHome, 0, keys::kLeftAlt), false, true},

    // Keys without a character only Windows' _getch knows; Wine's passes over them.
    {"F1", press(kF1), true, false},
    {"F10", press(kF10), true, false},
    {"F11", press(kF11), true, false},
    {"F12 with Shift", press(kF12, 0, keys::kShift), true, false},
    {"Alt with F1", press(kF1, 0, keys::kLeftAlt), true, false},
    {"Alt with a letter, no character", press(kA, 0, keys::kLeftAlt), true, false},
    {"Alt with Esc", press(kEsc, 0, keys::kLeftAlt), true, false},
    {"Alt with Enter", press(kEnter, 0, keys::kLeftAlt), true, false},
    {"Alt with keypad Enter", press(kEnter, 0, keys::kLeftAlt | keys::kEnhancedKey), true, false},
    {"Alt with slash", press(kSlash, 0, keys::kRightAlt), true, false},
    {"Ctrl with 2 (NUL)", press(kTwo, 0, keys::kLeftCtrl), true, false},
    {"Ctrl with Tab", press(kTab, 0, keys::kLeftCtrl), true, false},
    {"Shift with Tab, no character", press(kTab, 0, keys::kShift), true, false},
    {"Ctrl with keypad divide", press(kSlash, 0, keys::kLeftCtrl | keys::kEnhancedKey), true,
     false},
};

class WindowsKeys : public testing::TestWithParam<Case> {};

// Both runtimes are asked about the same event, and a wrong answer for the first does not keep the
// second from being checked.
TEST_P(WindowsKeys, CountsAsKeyExactlyWhenGetchGivesCodes) {
    const Case& c = GetParam();
    EXPECT_EQ(givesKeyCodes(c.event, Runtime::Windows), c.onWindows);
    EXPECT_EQ(givesKeyCodes(c.event, Runtime::Wine), c.onWine);
}

INSTANTIATE_TEST_SUITE_P(Events, WindowsKeys, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // rejects duplicates. "Ctrl with 2 (NUL)" becomes Ctrl_with_2__NUL_,
                             // so two names that differ only in punctuation would clash.
                             std::string name;
                             // The cast matters because std::isalnum is undefined for negative
                             // values other than EOF, which a plain char can hold.
                             for (const char* p = info.param.name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Covers 12 keys with 6 modifier states, 72 events in all, where the table samples only a few.
TEST(WindowsKeys, EveryFunctionKeyCountsWithEveryModifier) {
    // F1 to F10 have the codes 59 to 68, but F11 and F12 are 87 and 88. The codes between belong
    // to other keys, such as Num Lock at 69 and the up arrow at 72, so a plain range from 59 to 88
    // would be wrong.
    for (std::uint16_t scan : {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88}) {
        for (std::uint32_t modifiers : {0u, keys::kShift, keys::kLeftCtrl, keys::kRightCtrl,
                                        keys::kLeftAlt, keys::kRightAlt}) {
            // No runtime is named, so the function's default applies. It has to answer as the
            // Windows column does, because the table has F1 giving no codes on Wine.
            EXPECT_TRUE(givesKeyCodes(press(scan, 0, modifiers))) << scan << " " << modifiers;
        }
    }
}

}  // namespace
