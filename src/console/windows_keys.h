// Which Windows console input events the runtime's _getch turns into key codes.
//
// _getch reads the console input queue one event at a time and passes over every event that
// gives no code: key releases, a modifier or lock key pressed alone, focus, menu, mouse and
// buffer-size events. A key is waiting only when the queue holds an event it will not pass over;
// anything before that event is read away, so a look at the queue never leads to a read that
// blocks.
#pragma once

#include <cstdint>

namespace console::windows {

// The parts of a console input record that decide whether _getch gives codes for it.
struct InputEvent {
    bool isKey = false;  // a keyboard event, not a mouse, focus, menu or buffer-size one
    bool keyDown = false;
    std::uint16_t scanCode = 0;
    char16_t ch = 0;  // the character the key types, 0 for none
    std::uint32_t controlKeys = 0;
};

// The control key bits of a keyboard event, as the console reports them.
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kEnhancedKey = 0x0100;  // the cursor block, not the keypad

// Whose msvcrt.dll supplies _getch. Wine's knows fewer keys without a character: only the
// cursor block and the keypad's cursor keys; it passes over the function keys, and Alt or Ctrl
// with other keys, waiting for the next key instead.
enum class Runtime { Windows, Wine };

// True when _getch delivers one or two key codes for the event rather than passing over it.
bool givesKeyCodes(const InputEvent& event, Runtime runtime = Runtime::Windows);

}  // namespace console::windows
