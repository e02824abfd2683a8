// The test console: the backend the tests, fuzzers and benchmarks link, and no program. Nothing is
// shown; keys come from a script, the clock moves only when the script or the test moves it (a
// sleep advances it), and ending the process throws Exit so the test can look at the final screen.
// The keys at the front of the script, before any idle stretch, count as pressed already; a key
// after an idle stretch is pressed when the clock gets there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_events.h"
#include "console/screen.h"

namespace testconsole {

// Thrown by console::exitProcess.
struct Exit {
    int code;
};
// Thrown when the game waits for a key and the script has none left.
struct ScriptEnd {};
// Thrown when the game keeps looking for keys without ever waiting, the clock standing still: a
// real console's clock moves on meanwhile, this one would let the loop spin for ever.
inline constexpr int kMostEmptyLooks = 10000;
struct Spin : std::logic_error {
    Spin()
        : std::logic_error("the game looked for keys " + std::to_string(kMostEmptyLooks) +
                           " times with no key, no wait and the clock standing still: a loop "
                           "that a real console would leave only as time passes") {}
};

// A fresh console and an empty script, the clock at the given tick.
void reset(std::uint32_t tick = 0);

// Appends key codes to the script.
void keys(std::initializer_list<int> codes);
void key(int code);
// Appends a mouse report: the pair keys::kPrefixKeypad, keys::kMouse, then console::readMouse
// gives the report.
void mouse(console::MouseEvent event);
// Appends the character codes of text, byte by byte.
void type(std::string_view text);
// Appends a stretch of milliseconds in which no key is pressed.
void idle(std::uint32_t milliseconds);
// Appends a key pressed a millisecond later than what the script holds so far: a key for a wait
// that drops the keys already pressed, such as a pause.
void later(int code);
// Drops every script entry not yet consumed.
void clearScript();

std::uint32_t now();
void advance(std::uint32_t milliseconds);
// Script entries not yet consumed.
std::size_t pending();
// How often the screen was presented, and the last screen presented.
int presents();
// How many scripted key codes were dropped unread, as keys pressed before a pause are.
int dropped();

const console::Screen& screen();
// What console::announce said since the last reset, in order: the latest kKeptAnnouncements.
inline constexpr std::size_t kKeptAnnouncements = 32;
std::vector<std::string> announcements();

}  // namespace testconsole
