// Where standard output goes, for programs that write plain text (the level checker): whether it
// is a terminal, and how wide.
#pragma once

namespace sys {

// The columns of the terminal standard output writes to, or 0 when it is not a terminal.
int outputTerminalColumns();

}  // namespace sys
