#include <sys/ioctl.h>
#include <unistd.h>

#include "system/output_terminal.h"

namespace sys {

int outputTerminalColumns() {
    if (!isatty(STDOUT_FILENO)) return 0;
    winsize size{};
    // A terminal that does not say how wide it is gets the console's width.
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 80;
    return size.ws_col;
}

}  // namespace sys
