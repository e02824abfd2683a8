// The program that whole_frames.py runs in a pty. It shows "ready" and, once a key has come,
// frames that each write one letter over the top half of the screen, reading one key after
// each: the keys come all at once, so while every frame is presented more keys wait unread in
// the terminal. Then it ends.
//
// ncurses looks for waiting keys with poll() as an update starts and again every few changed
// lines, and when it finds one it sends what it has of the frame so far; then it looks no more
// for a while. Keys that already wait are found by the first looks, before anything is
// buffered, so they cannot tear a frame: only a key that comes while the frame is being sent
// can. The probe stands in for poll() (ncurses calls it through the dynamic linker) to make that
// moment certain: in frame F the key comes just before ncurses' look number 1 + F % 4, so over
// the frames it comes before each look a frame of twelve rows gets. A backend that lets ncurses
// look at all then sends some frame in two writes, which whole_frames.py counts.
#include <dlfcn.h>
#include <poll.h>

#include <cstdlib>
#include <string>

#include "console/console.h"

namespace {

bool presenting = false;
int looksThisPresent = 0;
int keyComesAtLook = 1;
int pollCalls = 0;  // every call that came here: none means poll() is not stood in for

using PollFunction = int (*)(pollfd*, nfds_t, int);

// Reads one key after presenting the frame, with ncurses' looks for keys during the present
// answered as above.
void presentThenReadKey(int frame) {
    presenting = true;
    looksThisPresent = 0;
    keyComesAtLook = 1 + frame % 4;
    console::readKey();
}

}  // namespace

extern "C" int poll(pollfd* fds, nfds_t count, int timeout) {
    static const auto real = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "poll"));
    ++pollCalls;
    if (presenting && timeout == 0 && count == 1 && fds[0].fd == 0) {
        if (++looksThisPresent >= keyComesAtLook) {
            fds[0].revents = POLLIN;
            return 1;
        }
        fds[0].revents = 0;
        return 0;
    }
    // A wait for a key with a time: the present is over.
    if (timeout != 0) presenting = false;
    return real(fds, count, timeout);
}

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
        presentThenReadKey(frame);  // presents the frame first
    }
    // 77: the test cannot see ncurses' looks for keys here, and says it is skipped.
    console::exitProcess(pollCalls > 0 ? 0 : 77);
}
