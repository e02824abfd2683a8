// The browser backend: the game in a web page, on the terminal the page shows (xterm.js).
//
// The page owns the terminal, the keyboard and the clock; this side asks for them through a few
// functions of the host object the page hands each module (web/page.js). Every wait is a promise
// the page resolves on a key, a timer or the page being hidden or shown: Asyncify unwinds the
// game's stack while it sleeps, so the browser idles instead of polling. A present sends the
// page's terminal only the cells that look different since the last one.
#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/browser_keys.h"
#include "console/browser_page.h"
#include "console/browser_paint.h"
#include "console/console.h"
#include "console/input_events.h"
#include "system/fatal_hook.h"

namespace {

// clang-format off
EM_JS(void, pageWrite, (const char* bytes, int length), {
    Module.host.write(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(double, pageClock, (), { return Module.host.clock(); });
EM_JS(int, pageHidden, (), { return Module.host.hidden() ? 1 : 0; });
EM_ASYNC_JS(void, pageWait, (int milliseconds), { await Module.host.wait(milliseconds); });
EM_JS(int, pageTakeInput, (char* buffer, int capacity), {
    return Module.host.takeInput(HEAPU8, buffer, capacity);
});
EM_JS(void, pageDropInput, (), { Module.host.dropInput(); });
EM_JS(void, pageIdle, (), { Module.host.idle(); });
EM_JS(void, pageShare, (const char* bytes, int length, char* message, int capacity), {
    stringToUTF8(Module.host.share(HEAPU8.slice(bytes, bytes + length)), message, capacity);
});
EM_JS(void, pageAnnounce, (const char* bytes, int length), {
    Module.host.announce(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, pageWantsText, (int wanted), { Module.host.wantsText(wanted !== 0); });
// clang-format on

constexpr std::size_t kMaxPendingCodes = 4096;
constexpr int kInputChunk = 4096;

struct Page {
    std::deque<console::browser::Input> pending;  // key codes from the page, not yet delivered
    console::MouseEvent mouse;                    // the report whose pair readKey gave last
    console::browser::Painter painter;
    const console::Screen* screen = nullptr;  // the model last presented, for resume
    bool cursorVisible = false;
    bool mouseOn = false;  // the editor's mouse reports are on
    int textWanted = -1;   // whether the page was last told a line is being read; -1: not yet
};

Page state;

void send(const std::string& bytes) {
    if (!bytes.empty()) pageWrite(bytes.data(), static_cast<int>(bytes.size()));
}

void takeInput() {
    std::vector<char> buffer(kInputChunk);
    std::vector<console::browser::Input> codes;
    for (;;) {
        const int length = pageTakeInput(buffer.data(), kInputChunk);
        if (length <= 0) break;
        codes.clear();
        console::browser::translateInput(std::string_view(buffer.data(), length), codes);
        for (const console::browser::Input& code : codes)
            if (state.pending.size() < kMaxPendingCodes) state.pending.push_back(code);
    }
}

// Sleeps until a key comes or `milliseconds` of game time have passed (negative: until a key).
// While the page is hidden the game clock stands still, so no deadline passes.
bool waitInput(int milliseconds) {
    const std::uint32_t start = console::backend::tickCount();
    for (;;) {
        takeInput();
        if (!state.pending.empty()) return true;
        int wait = -1;
        if (milliseconds >= 0 && !pageHidden()) {
            const std::uint32_t elapsed = console::backend::tickCount() - start;
            if (elapsed >= static_cast<std::uint32_t>(milliseconds)) return false;
            wait = milliseconds - static_cast<int>(elapsed);
        }
        pageIdle();
        pageWait(wait);
    }
}

}  // namespace

// The page calls this when it is closed: what a signal's handler writes for the player
// (the editor's unsaved level) is written now, while the page still runs.
extern "C" EMSCRIPTEN_KEEPALIVE void labyrinth_page_closing() {
    sys::runFatalHook();
}

// The page's "what is around me": the game's words, asked between turns, so asking takes none.
extern "C" EMSCRIPTEN_KEEPALIVE void labyrinth_describe() {
    console::announce(console::describe());
}

namespace console::backend {

void open() {
    state.painter.forget();
}

void present(const Screen& screen, bool cursorVisible) {
    state.screen = &screen;
    state.cursorVisible = cursorVisible;
    send(state.painter.frame(screen, cursorVisible));
    // The cursor shows exactly while a line is read: only then does a phone need its keyboard.
    if (state.textWanted != (cursorVisible ? 1 : 0)) {
        state.textWanted = cursorVisible ? 1 : 0;
        pageWantsText(state.textWanted);
    }
}

std::uint32_t tickCount() {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(pageClock()));
}

void sleep(std::uint32_t milliseconds) {
    // Keys pressed meanwhile wait in the queue.
    const std::uint32_t start = tickCount();
    for (;;) {
        const std::uint32_t elapsed = tickCount() - start;
        if (elapsed >= milliseconds) return;
        const int left = static_cast<int>(milliseconds - elapsed);
        takeInput();
        pageIdle();
        pageWait(pageHidden() ? -1 : left);
    }
}

bool waitForKey(std::uint32_t milliseconds) {
    constexpr std::uint32_t kLongest = std::numeric_limits<int>::max();
    return !state.pending.empty() ||
           waitInput(static_cast<int>(milliseconds < kLongest ? milliseconds : kLongest));
}

int readKey() {
    while (state.pending.empty()) waitInput(-1);
    const browser::Input input = state.pending.front();
    state.pending.pop_front();
    state.mouse = input.mouse;
    return input.code;
}

MouseEvent readMouse() {
    const MouseEvent event = state.mouse;
    state.mouse = {};
    return event;
}

void dropWaitingKeys() {
    state.pending.clear();
    pageDropInput();
}

void announce(std::string_view text) {
    pageAnnounce(text.data(), static_cast<int>(text.size()));
}

void suspend() {}

void resume() {
    // Another program drew on the terminal meanwhile.
    state.pending.clear();
    pageDropInput();
    state.painter.forget();
    state.textWanted = -1;
    if (state.mouseOn) console::enableEditorInput();  // the other program turned them off
    if (state.screen != nullptr) present(*state.screen, state.cursorVisible);
}

void close(int) {
    send("\x1b[0m\x1b[?25h\x1b[?1002l\x1b[?1006l");
}

}  // namespace console::backend

namespace console {

void enableEditorInput() {
    // Button presses, releases and drags, reported in SGR form.
    state.mouseOn = true;
    send("\x1b[?1002h\x1b[?1006h");
}

namespace page {

std::string shareLevel(std::string_view levelBytes) {
    char message[256] = {};
    pageShare(levelBytes.data(), static_cast<int>(levelBytes.size()), message, sizeof message);
    return message;
}

}  // namespace page

}  // namespace console
