// The Windows console's mouse events as console input: the left button's press, drag and
// release, and nothing else.
#include "console/windows_mouse.h"

#include <gtest/gtest.h>

namespace {

using console::MouseAction;
using console::MouseEvent;
using console::windows::MouseRecord;

// The calls form one sequence: mouseEvent updates held, and the next call's result depends on it.
// The same button state is a press at first and a drag once held is set and the record is a move.
TEST(WindowsMouse, PressDragAndReleaseOfTheLeftButton) {
    bool held = false;
    const auto action = [&](MouseRecord record) {
        return console::windows::mouseEvent(record, held).action;
    };
    EXPECT_EQ(action({3, 4, false, true}), MouseAction::None) << "a move with no button held";
    EXPECT_EQ(console::windows::mouseEvent({3, 4, true, false}, held),
              (MouseEvent{3, 4, MouseAction::Press}));
    EXPECT_EQ(console::windows::mouseEvent({4, 5, true, true}, held),
              (MouseEvent{4, 5, MouseAction::Drag}));
    EXPECT_EQ(action({5, 4, true, false}), MouseAction::None)
        << "another button while the left is held";
    EXPECT_EQ(action({5, 4, false, false}), MouseAction::Release);
    EXPECT_FALSE(held);
    // A press at column 90 is not reported but still sets held, which is why the release after it
    // is reported.
    EXPECT_EQ(action({90, 4, true, false}), MouseAction::None) << "off the screen";
    EXPECT_TRUE(held);
    EXPECT_EQ(action({79, 24, false, false}), MouseAction::Release) << "the last cell";
}

}  // namespace
