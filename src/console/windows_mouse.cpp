/*
 * Compares a record's left button with the state kept in held to tell a press, a drag and a
 * release apart.
 */
#include "console/windows_mouse.h"

#include "console/console.h"

namespace console::windows {

MouseEvent mouseEvent(const MouseRecord& record, bool& held) {
    MouseAction action = MouseAction::None;
    if (record.moved) {
        if (held && record.leftDown) action = MouseAction::Drag;
    } else if (record.leftDown && !held) {
        action = MouseAction::Press;
    } else if (!record.leftDown && held) {
        action = MouseAction::Release;
    }
    // Stored before the range check, so a press outside the console area still turns later moves
    // inside it into drags.
    held = record.leftDown;
    if (action == MouseAction::None || record.column < 0 || record.row < 0 ||
        record.column >= kColumns || record.row >= kRows)
        return {};
    return {record.column, record.row, action};
}

}  // namespace console::windows
