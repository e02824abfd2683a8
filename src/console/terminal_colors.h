// The Windows console's 16-colour attributes on a terminal's colours.
#pragma once

#include <cstdint>

namespace console::terminal {

// Call once after start_color.
void setUpColours();
// The ncurses attributes and colour pair for a console attribute. anyForeground: the cell is a
// blank whose foreground nothing shows, which may then get the terminal's own.
void colourFor(std::uint16_t attribute, bool anyForeground, unsigned& attrs, short& pair);

}  // namespace console::terminal
