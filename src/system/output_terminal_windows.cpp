/*
 * Gives the visible width of the console behind standard output, or 0 when output goes elsewhere.
 */
#include <windows.h>

#include "system/output_terminal.h"

namespace sys {

int outputTerminalColumns() {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (out == INVALID_HANDLE_VALUE || GetFileType(out) != FILE_TYPE_CHAR ||
        !GetConsoleScreenBufferInfo(out, &info))
        return 0;
    // Both edges are inclusive: 0 to 119 is 120 columns.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? columns : 80;
}

}  // namespace sys
