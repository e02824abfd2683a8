// The Windows console's mouse events as the editor's key codes.
#include "console/windows_mouse.h"

#include <gtest/gtest.h>

#include "console/editor_input.h"

namespace {

using console::windows::MouseEvent;

// Returns 0 when the event gives no codes; otherwise checks the first four codes and returns the
// fifth, the mouse action. The caller's held flag goes in by reference, so each event is judged by
// what earlier ones left in it.
int what(const MouseEvent& event, bool& held) {
    int codes[5] = {};
    if (console::windows::mouseCodes(event, held, codes) == 0) return 0;
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], console::keys::kMouse);
    EXPECT_EQ(codes[2], event.column);
    EXPECT_EQ(codes[3], event.row);
    return codes[4];
}

TEST(WindowsMouse, PressDragAndReleaseOfTheLeftButton) {
    bool held = false;
    EXPECT_EQ(what({3, 4, false, true}, held), 0) << "a move with no button held";
    EXPECT_EQ(what({3, 4, true, false}, held), console::kMousePress);
    EXPECT_EQ(what({4, 4, true, true}, held), console::kMouseDrag);
    EXPECT_EQ(what({5, 4, true, false}, held), 0) << "another button while the left is held";
    EXPECT_EQ(what({5, 4, false, false}, held), console::kMouseRelease);
    EXPECT_FALSE(held);
    // The press gives no codes, yet held still turns true.
    EXPECT_EQ(what({90, 4, true, false}, held), 0) << "off the screen";
    EXPECT_TRUE(held);
}

}  // namespace
