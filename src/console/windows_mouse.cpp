#include "console/windows_mouse.h"

#include "console/console.h"
#include "console/editor_input.h"
#include "console/keys.h"

namespace console::windows {

int mouseCodes(const MouseEvent& event, bool& held, int (&codes)[5]) {
    int what = 0;
    if (event.moved) {
        if (held && event.leftDown) what = kMouseDrag;
    } else if (event.leftDown && !held) {
        what = kMousePress;
    } else if (!event.leftDown && held) {
        what = kMouseRelease;
    }
    held = event.leftDown;
    if (what == 0 || event.column < 0 || event.row < 0 || event.column >= kColumns ||
        event.row >= kRows)
        return 0;
    codes[0] = keys::kPrefixKeypad;
    codes[1] = keys::kMouse;
    codes[2] = event.column;
    codes[3] = event.row;
    codes[4] = what;
    return 5;
}

}  // namespace console::windows
