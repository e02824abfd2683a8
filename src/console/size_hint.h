// The message shown while the terminal is smaller than the game's screen, wrapped to fit it.
#pragma once

#include <string>
#include <vector>

namespace console {

// The lines of the hint for a terminal of columns × rows, each at most columns long and at most
// rows of them: the whole sentence wrapped at blanks while it fits, else only the size the game
// needs, else nothing. A size such as "80 x 25" is never split.
std::vector<std::string> sizeHintLines(int columns, int rows);

}  // namespace console
