#include "console/test_console.h"

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/console_state.h"

namespace {

struct Event {
    bool isKey;
    std::uint32_t value;   // the key code, or the milliseconds left of an idle stretch
    bool isMouse = false;  // a key entry that is a mouse report: value is unused
    console::MouseEvent mouse{};
};

struct TestConsole {
    std::deque<Event> script;
    std::uint32_t clock = 0;
    int presents = 0;
    // Looks for a key that found none, with no wait, since the clock last moved.
    int emptyLooks = 0;
    std::uint32_t lookedAt = 0;
    int dropped = 0;
    console::MouseEvent mouse;  // the report whose pair was read last
    // The latest kKeptAnnouncements, in a ring whose strings keep their room: a long run (the
    // soak) announces without end and must not grow the heap by it.
    std::vector<std::string> announced;
    std::size_t announcedCount = 0;
};

TestConsole state;

// Room for the longest words the game announces on a turn or a level screen.
constexpr std::size_t kAnnouncementRoom = 160;

// Lets up to `milliseconds` of idle script time pass; returns what is left of them.
std::uint32_t passIdle(std::uint32_t milliseconds) {
    while (milliseconds > 0 && !state.script.empty() && !state.script.front().isKey) {
        Event& idle = state.script.front();
        const std::uint32_t step = idle.value < milliseconds ? idle.value : milliseconds;
        state.clock += step;
        milliseconds -= step;
        idle.value -= step;
        if (idle.value == 0) state.script.pop_front();
    }
    return milliseconds;
}

void dropEmptyIdles() {
    while (!state.script.empty() && !state.script.front().isKey && state.script.front().value == 0)
        state.script.pop_front();
}

}  // namespace

namespace testconsole {

void reset(std::uint32_t tick) {
    state = TestConsole{};
    state.clock = tick;
    console::resetConsole();
}

void keys(std::initializer_list<int> codes) {
    for (int code : codes) key(code);
}

void key(int code) {
    state.script.push_back({true, static_cast<std::uint32_t>(code)});
}

void mouse(console::MouseEvent event) {
    state.script.push_back({true, 0, true, event});
}

void type(std::string_view text) {
    for (char c : text) key(static_cast<unsigned char>(c));
}

void idle(std::uint32_t milliseconds) {
    state.script.push_back({false, milliseconds});
}

std::uint32_t now() {
    return state.clock;
}
void advance(std::uint32_t milliseconds) {
    state.clock += milliseconds;
}
std::size_t pending() {
    return state.script.size();
}
int presents() {
    return state.presents;
}
int dropped() {
    return state.dropped;
}

void clearScript() {
    state.script.clear();
}

void later(int code) {
    idle(1);
    key(code);
}
const console::Screen& screen() {
    return console::currentScreen();
}

std::vector<std::string> announcements() {
    const std::size_t count = state.announcedCount;
    const std::size_t kept = std::min(count, kKeptAnnouncements);
    std::vector<std::string> out;
    for (std::size_t i = count - kept; i < count; ++i)
        out.push_back(state.announced[i % kKeptAnnouncements]);
    return out;
}

}  // namespace testconsole

namespace console::backend {

void open() {}

void present(const Screen&, bool) {
    ++state.presents;
}

std::uint32_t tickCount() {
    return state.clock;
}

void sleep(std::uint32_t milliseconds) {
    // Keys pressed meanwhile stay queued; the clock moves on by the whole sleep.
    state.clock += passIdle(milliseconds);
}

bool waitForKey(std::uint32_t milliseconds) {
    dropEmptyIdles();
    if (!state.script.empty() && state.script.front().isKey) return true;
    if (milliseconds == 0) {
        if (state.clock != state.lookedAt) {
            state.lookedAt = state.clock;
            state.emptyLooks = 0;
        }
        if (++state.emptyLooks > testconsole::kMostEmptyLooks) throw testconsole::Spin{};
        return false;
    }
    if (state.script.empty()) throw testconsole::ScriptEnd{};
    passIdle(milliseconds);
    dropEmptyIdles();
    return !state.script.empty() && state.script.front().isKey;
}

int readKey() {
    for (;;) {
        if (state.script.empty()) throw testconsole::ScriptEnd{};
        Event event = state.script.front();
        state.script.pop_front();
        if (event.isMouse) {
            state.mouse = event.mouse;
            state.script.push_front({true, static_cast<std::uint32_t>(console::keys::kMouse)});
            return console::keys::kPrefixKeypad;
        }
        if (event.isKey) return static_cast<int>(event.value);
        state.clock += event.value;
    }
}

console::MouseEvent readMouse() {
    const console::MouseEvent event = state.mouse;
    state.mouse = {};
    return event;
}

void dropWaitingKeys() {
    // The keys at the front of the script are the ones already pressed; a key after an idle
    // stretch is pressed later.
    for (;;) {
        dropEmptyIdles();
        if (state.script.empty() || !state.script.front().isKey) return;
        state.script.pop_front();
        ++state.dropped;
    }
}

void announce(std::string_view text) {
    if (state.announced.empty()) {
        state.announced.resize(testconsole::kKeptAnnouncements);
        for (std::string& slot : state.announced) slot.reserve(kAnnouncementRoom);
    }
    state.announced[state.announcedCount++ % testconsole::kKeptAnnouncements].assign(text);
}

void close(int exitCode) {
    throw testconsole::Exit{exitCode};
}

// Nothing to hand over: a program run from a test shares no screen with it.
void suspend() {}
void resume() {}

}  // namespace console::backend
