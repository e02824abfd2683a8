#include "console/windows_keys.h"

namespace console::windows {

namespace {

// Scan codes, as the PC keyboard numbers its keys.
constexpr std::uint16_t kScanTab = 15;
constexpr std::uint16_t kScanEnter = 28;
constexpr std::uint16_t kScanSlash = 53;  // on the enhanced block: the keypad's divide key
constexpr std::uint16_t kScanTwo = 3;     // Ctrl with 2 gives the NUL code

bool isFunctionKey(std::uint16_t scan) {
    return (scan >= 59 && scan <= 68) || scan == 87 || scan == 88;  // F1-F10, F11, F12
}

// Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins and Del, on the keypad or the cursor block;
// 74, 76 and 78 are the keypad's minus, 5 and plus.
bool isNavigationKey(std::uint16_t scan) {
    return scan >= 71 && scan <= 83 && scan != 74 && scan != 76 && scan != 78;
}

// With Alt the main block's keys give a prefix and their scan code: Esc to Enter, A to the
// quote and backquote, Z to the slash. The backslash, between them, gives nothing.
bool altGivesCode(std::uint16_t scan) {
    return (scan >= 1 && scan <= 28) || (scan >= 30 && scan <= 41) || (scan >= 44 && scan <= 53);
}

}  // namespace

bool givesKeyCodes(const InputEvent& event, Runtime runtime) {
    if (!event.isKey || !event.keyDown) return false;
    if (event.ch != 0) return true;

    const std::uint16_t scan = event.scanCode;
    if (runtime == Runtime::Wine) return isNavigationKey(scan);
    const bool alt = (event.controlKeys & (kLeftAlt | kRightAlt)) != 0;
    const bool ctrl = (event.controlKeys & (kLeftCtrl | kRightCtrl)) != 0;
    const bool shift = (event.controlKeys & kShift) != 0;

    // The cursor block and the keypad's Enter and divide give codes with any modifier.
    if ((event.controlKeys & kEnhancedKey) != 0)
        return isNavigationKey(scan) || scan == kScanEnter || scan == kScanSlash;
    if (isFunctionKey(scan)) return true;
    // The keypad with Num Lock off: Shift turns its keys into digits, Alt into nothing.
    if (isNavigationKey(scan)) return !alt && !shift;
    if (alt) return altGivesCode(scan);
    if (ctrl) return scan == kScanTwo || scan == kScanTab;
    if (shift) return scan == kScanTab;
    // Modifier and lock keys alone, and keys the keyboard layout leaves without a character.
    return false;
}

}  // namespace console::windows
