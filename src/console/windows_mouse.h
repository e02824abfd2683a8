// The Windows console's mouse events as console input (input_events.h): a press, a drag while
// the left button is held, and the release. Only the left button paints.
#pragma once

#include <cstdint>

#include "console/input_events.h"

namespace console::windows {

// What the console's MOUSE_EVENT_RECORD says, in plain terms.
struct MouseRecord {
    std::int16_t column = 0;
    std::int16_t row = 0;
    bool leftDown = false;  // the left button is down after the event
    bool moved = false;     // the event is a move, not a button change
};

// The report for the record; MouseAction::None when it means nothing to the editor. held carries
// whether the left button was down from one record to the next.
MouseEvent mouseEvent(const MouseRecord& record, bool& held);

}  // namespace console::windows
