// The Windows console's 16-colour attributes on a terminal's colours.
#pragma once

#include <cstdint>

namespace console::terminal {

// Call once after start_color.
void setUpColours();
// The ncurses attributes and colour pair for a console attribute.
void colourFor(std::uint16_t attribute, unsigned& attrs, short& pair);

}  // namespace console::terminal
