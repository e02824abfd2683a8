// The Windows console's mouse events in the editor's key codes (editor_input.h): a press, a drag
// while the left button is held, and the release. Only the left button paints.
#pragma once

#include <cstdint>

namespace console::windows {

struct MouseEvent {
    std::int16_t column = 0;
    std::int16_t row = 0;
    bool leftDown = false;  // the left button is down after the event
    bool moved = false;     // the event is a move, not a button change
};

// Writes the five codes for the event into codes and returns 5, or returns 0 when the event
// means nothing to the editor. held carries whether the left button was down from one event to
// the next.
int mouseCodes(const MouseEvent& event, bool& held, int (&codes)[5]);

}  // namespace console::windows
