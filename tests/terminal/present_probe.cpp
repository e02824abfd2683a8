// The program that whole_frames.py runs in a pty. It shows "ready" and, once a key has come,
// frames that each write one letter over the top half of the screen, reading one key after
// each: the keys come all at once, so while every frame is presented more keys wait unread in
// the terminal. Then it ends.
#include <cstdlib>
#include <string>

#include "console/console.h"

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 20;
    constexpr int kFrameRows = 12;  // more than ncurses lets pass between two looks at the keys
    console::open();
    console::setCursorPosition({0, console::kRows - 1});
    console::write("ready");
    console::waitForKey(60'000);  // presents "ready" first
    console::readKey();
    for (int frame = 0; frame < frames; ++frame) {
        const std::string row(console::kColumns, static_cast<char>('A' + frame % 26));
        for (int y = 0; y < kFrameRows; ++y) {
            console::setCursorPosition({0, static_cast<std::int16_t>(y)});
            console::write(row);
        }
        console::readKey();  // presents the frame first
    }
    console::exitProcess(0);
}
