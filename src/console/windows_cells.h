// How a cell of the screen model shows on the Windows console: one UTF-16 character and the
// colour part of its attribute, as a console screen buffer cell holds them.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace console::windows {

struct ConsoleCell {
    char16_t ch = u' ';
    std::uint16_t attribute = 0;
    friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};

// The character is shown as the terminal shows it (console::displayChar): control characters as
// visible stand-ins, and anything that is not one column wide, or does not fit one UTF-16 unit,
// as U+FFFD. Bytes that were not UTF-8 are Latin-1 characters already, so the byte 0xAF shows as
// U+00AF whatever the console's code page. Only the colour bits of the attribute are kept: the
// console reads the high bits as double-byte halves, grid lines and reverse video, which no
// other console of the game shows. A blank in grey on black (the floor) is written as black on
// black, the same picture, which wine's console shows right.
ConsoleCell consoleCell(const Cell& cell);

inline constexpr std::uint16_t kColourBits = 0x00FF;
inline constexpr std::uint16_t kGreyOnBlack = 0x07;
inline constexpr std::uint16_t kBlackOnBlack = 0x00;

}  // namespace console::windows
