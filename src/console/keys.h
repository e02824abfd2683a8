// Every key code the console delivers, by name. A key with a character comes as that character's
// code; a key without one comes as two codes, a prefix and then the key's own code, as the
// Windows console gives them. The backends translate into these codes; the game and the tools
// name them from here and nowhere else.
#pragma once

namespace console::keys {

// The first code of a two-code key.
inline constexpr int kPrefixKeypad = 0;     // function keys, Alt with the cursor keys
inline constexpr int kPrefixExtended = 224; // the cursor block

// Not a key: what a turn the clock takes, with no key pressed, is handled as.
inline constexpr int kNoKey = 0;

// One-code keys with no printable character.
inline constexpr int kCtrlC = 3;  // never delivered: it ends the program
inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kLineFeed = 10;
inline constexpr int kEnter = 13;
inline constexpr int kCtrlQ = 17;
inline constexpr int kCtrlS = 19;
inline constexpr int kCtrlV = 22;
inline constexpr int kEscape = 27;
inline constexpr int kDelete = 127;  // what most terminals send for Backspace

// The second code of the cursor block's keys (after kPrefixExtended, or after kPrefixKeypad from
// the keypad with Num Lock off). The four directions are also the codes of the capitals H, K, M
// and P, so those move the player too.
inline constexpr int kUp = 72;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kDown = 80;
inline constexpr int kHome = 71;
inline constexpr int kEnd = 79;
inline constexpr int kPageUp = 73;
inline constexpr int kPageDown = 81;
inline constexpr int kCenter = 76;  // the keypad's 5
inline constexpr int kInsert = 82;
inline constexpr int kDeleteKey = 83;
inline constexpr int kF11 = 133;
inline constexpr int kF12 = 134;
inline constexpr int kBackTab = 15;  // Shift with Tab, after kPrefixKeypad
// Ctrl with the cursor keys (after kPrefixExtended).
inline constexpr int kCtrlUp = 141;
inline constexpr int kCtrlLeft = 115;
inline constexpr int kCtrlRight = 116;
inline constexpr int kCtrlDown = 145;
// Alt with the cursor keys (after kPrefixKeypad).
inline constexpr int kAltUp = 152;
inline constexpr int kAltLeft = 155;
inline constexpr int kAltRight = 157;
inline constexpr int kAltDown = 160;

// The second code of F1 to F10 (after kPrefixKeypad): F1 is kF1, F10 is kF1 + 9; with Shift,
// kShiftF1 onwards.
inline constexpr int kF1 = 59;
inline constexpr int kShiftF1 = 84;

// A mouse report, for the programs that turn the mouse on: kPrefixKeypad, kMouse, then the
// report itself (see console::MouseEvent).
inline constexpr int kMouse = 255;

}  // namespace console::keys
