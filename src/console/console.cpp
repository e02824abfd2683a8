#include "console/console.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/console_state.h"
#include "console/input_events.h"
#include "console/key_source.h"
#include "console/keys.h"
#include "console/printable_text.h"
#include "console/screen.h"
#include "system/child.h"

namespace console {

namespace {

// The console's whole state, and the game's only global.
struct Console {
    Screen screen;
    std::uint64_t presented = ~std::uint64_t{0};
    bool cursorVisible = false;
    bool inputFailed = false;  // standard input after a line that did not fit its field
    std::string exitNote;
    std::function<std::string()> describer;  // the game's words for what is around the player
    // Keys and clock: the keyboard's, or a recording's (key_source.h).
    enum class Source { Keyboard, Recording, Playback } source = Source::Keyboard;
    std::uint32_t clock = 0;  // the game's clock while recording or playing back
    Recording recording;
    Playback playback;
    std::size_t nextKey = 0;
};

Console hConsole;

// Everything written so far reaches the player before the game waits, sleeps, reads or ends.
void present() {
    if (hConsole.presented == hConsole.screen.generation()) return;
    backend::present(hConsole.screen, hConsole.cursorVisible);
    hConsole.presented = hConsole.screen.generation();
}

void showCursor(bool visible) {
    hConsole.cursorVisible = visible;
    hConsole.presented = ~std::uint64_t{0};
}

// A key on the keyboard stops a shown playback.
[[noreturn]] void playbackStopped() {
    backend::dropWaitingKeys();
    if (hConsole.playback.onStopped) hConsole.playback.onStopped();
    exitProcess(0);
}

// Real time for a stretch of the recorded run; a key on the keyboard stops the playback.
void playbackWait(std::uint32_t milliseconds) {
    const Playback& playback = hConsole.playback;
    if (!playback.shown) return;
    present();
    if (backend::waitForKey(milliseconds / playback.speed)) playbackStopped();
}

// Before every recorded key, whether it waits or not: a run with a million keys on one tick is
// still stopped by the next key on the keyboard.
void playbackLook() {
    if (hConsole.playback.shown) playbackWait(0);
}

// The run was cut off here (a signal ended it after its last key). Shown, its last screen stays
// until a key, as a finished run's banner does.
[[noreturn]] void playbackCutOff() {
    if (hConsole.playback.shown) {
        present();
        backend::dropWaitingKeys();
        backend::readKey();
    }
    if (hConsole.playback.onCutOff) hConsole.playback.onCutOff();
    exitProcess(0);
}

// The game reads a key the recording gives a tick its clock has passed: no run of the game read
// it there.
[[noreturn]] void playbackRefused(std::size_t index) {
    const std::uint32_t tick = hConsole.playback.keys[index].tick;
    if (hConsole.playback.onRefused) hConsole.playback.onRefused(index, tick, hConsole.clock);
    exitProcess(kRefusedPlaybackExitCode);
}

// The game's clock moves on to a recorded key's tick, as the game waited for it.
void playbackReach(std::uint32_t tick) {
    if (tick <= hConsole.clock) return;
    playbackWait(tick - hConsole.clock);
    hConsole.clock = tick;
}

// While recording, a read that waits for the player (the password prompt, a pause) moves the
// game's clock by at most this much. The game compares no stretch of time longer than a few
// seconds (a point of rest is 5000 ms), so every comparison comes out as it would have, and a
// player away for days does not carry the run past the day a replay holds.
constexpr std::uint32_t kMostIdleMs = 60000;

// The typed line stays on the prompt's row: longer lines are cut here, before the field rule.
constexpr int kLineLimit = 28;

}  // namespace

void open() { backend::open(); }

int runInConsole(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder, std::string& error) {
    backend::suspend();
    const int code = sys::runProgram(program, arguments, folder, error);
    backend::resume();
    return code;
}

Screen& screen() { return hConsole.screen; }

void setCursorPosition(COORD position) { hConsole.screen.setCursor(position); }
void setTextAttribute(std::uint16_t attribute) { hConsole.screen.setAttribute(attribute); }
void write(std::string_view text) { hConsole.screen.write(text); }

void writeNumber(std::int32_t value) {
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    hConsole.screen.write(std::string_view(digits, result.ptr - digits));
}

void newline() { hConsole.screen.newline(); }
void clearScreen() { hConsole.screen.clear(); }

void pause() {
    write("Press any key to continue . . . ");
    // The shell's own pause reads the keyboard afresh: it never sees the second code of a key the
    // game has half read, nor keys typed before it, so the banner or the message stays until the
    // player presses a key for it.
    present();
    backend::dropWaitingKeys();
    const int code = readKey();
    // A key without a character comes as two codes; the pause takes the whole key.
    if ((code == keys::kPrefixKeypad || code == keys::kPrefixExtended) && keyWaiting()) readKey();
    newline();
}

void startRecording(Recording recording) {
    hConsole.source = Console::Source::Recording;
    hConsole.recording = std::move(recording);
    hConsole.clock = 0;
}

void startPlayback(Playback playback) {
    if (playback.speed == 0) playback.speed = 1;
    hConsole.source = Console::Source::Playback;
    hConsole.playback = std::move(playback);
    hConsole.clock = 0;
    hConsole.nextKey = 0;
}

std::uint32_t tickCount() {
    return hConsole.source == Console::Source::Keyboard ? backend::tickCount() : hConsole.clock;
}

void sleep(std::uint32_t milliseconds) {
    present();
    if (hConsole.source == Console::Source::Playback) {
        playbackWait(milliseconds);
    } else {
        backend::sleep(milliseconds);
    }
    hConsole.clock += milliseconds;
}

bool keyWaiting() { return waitForKey(0); }

bool waitForKey(std::uint32_t milliseconds) {
    present();
    switch (hConsole.source) {
        case Console::Source::Keyboard:
            return backend::waitForKey(milliseconds);
        case Console::Source::Recording: {
            const std::uint32_t start = backend::tickCount();
            if (!backend::waitForKey(milliseconds)) {
                hConsole.clock += milliseconds;
                return false;
            }
            // A key that came during a wait lands strictly inside it, a key already waiting
            // at its start: played back, each is then seen by the same wait.
            if (milliseconds > 0) {
                const std::uint32_t took = backend::tickCount() - start;
                const std::uint32_t last = milliseconds > 1 ? milliseconds - 1 : 1;
                hConsole.clock += took < 1 ? 1 : (took > last ? last : took);
            }
            return true;
        }
        case Console::Source::Playback:
            break;
    }
    playbackLook();
    const std::vector<TimedKey>& keys = hConsole.playback.keys;
    if (hConsole.nextKey >= keys.size()) playbackCutOff();
    const std::uint32_t tick = keys[hConsole.nextKey].tick;
    const bool due = tick <= hConsole.clock ||
                     (milliseconds > 0 && tick - hConsole.clock < milliseconds);
    if (due) {
        playbackReach(tick);
        return true;
    }
    playbackWait(milliseconds);
    hConsole.clock += milliseconds;
    return false;
}

int readKey() {
    present();
    switch (hConsole.source) {
        case Console::Source::Keyboard:
            return backend::readKey();
        case Console::Source::Recording: {
            int code = 0;
            if (backend::waitForKey(0)) {
                code = backend::readKey();
            } else {
                const std::uint32_t start = backend::tickCount();
                code = backend::readKey();
                const std::uint32_t idle = backend::tickCount() - start;
                hConsole.clock += idle < kMostIdleMs ? idle : kMostIdleMs;
            }
            if (hConsole.recording.onKey) hConsole.recording.onKey(TimedKey{hConsole.clock, code});
            return code;
        }
        case Console::Source::Playback:
            break;
    }
    playbackLook();
    if (hConsole.nextKey >= hConsole.playback.keys.size()) playbackCutOff();
    const TimedKey key = hConsole.playback.keys[hConsole.nextKey];
    if (key.tick < hConsole.clock) playbackRefused(hConsole.nextKey);
    ++hConsole.nextKey;
    playbackReach(key.tick);
    return key.code;
}

std::size_t playbackKeysRead() { return hConsole.nextKey; }

MouseEvent readMouse() {
    return backend::readMouse();
}

bool readLine(char* buffer, int size) {
    if (size > 0) buffer[0] = '\0';
    if (hConsole.inputFailed) return false;
    char line[kLineLimit + 1];
    int length = 0;
    showCursor(true);
    for (;;) {
        const int code = readKey();
        if (code == keys::kEnter || code == keys::kLineFeed || code < 0) break;
        if (code == keys::kPrefixKeypad || code == keys::kPrefixExtended) {
            if (keyWaiting()) readKey();  // cursor and function keys do not edit the line
            continue;
        }
        if (code == keys::kBackspace) {
            if (length == 0) continue;
            --length;
            COORD at = hConsole.screen.cursor();
            if (at.X > 0) {
                --at.X;
                setCursorPosition(at);
                write(" ");
                setCursorPosition(at);
            }
            continue;
        }
        if (code < 0x20 || code == keys::kDelete || length == kLineLimit) continue;
        line[length++] = static_cast<char>(code);
        // A key code is one byte of the console's character set: Latin-1 here.
        hConsole.screen.put(static_cast<char32_t>(code & 0xFF));
    }
    showCursor(false);
    newline();
    // The field rule: a line longer than size - 1 keeps size - 1 characters and fails the input.
    if (size <= 0 || length > size - 1) {
        hConsole.inputFailed = true;
        length = size <= 0 ? 0 : size - 1;
    }
    for (int i = 0; i < length; ++i) buffer[i] = line[i];
    if (size > 0) buffer[length] = '\0';
    return !hConsole.inputFailed;
}

const Screen& currentScreen() { return hConsole.screen; }

void resetConsole() { hConsole = Console{}; }

// The note often names a file or folder, which may hold bytes that would drive the terminal.
void announce(std::string_view text) {
    if (!text.empty()) backend::announce(text);
}

void setDescriber(std::function<std::string()> describer) {
    hConsole.describer = std::move(describer);
}

std::string describe() {
    return hConsole.describer ? hConsole.describer() : std::string();
}

void setExitNote(std::string_view note) { hConsole.exitNote = printableText(note); }

void addExitNote(std::string_view note) {
    if (!hConsole.exitNote.empty()) hConsole.exitNote += '\n';
    hConsole.exitNote += printableText(note);
}

void exitProcess(int code) {
    present();
    if (hConsole.source == Console::Source::Recording && hConsole.recording.onEnd) {
        // Once: what the end hook does cannot end the process a second time through here.
        const auto onEnd = std::move(hConsole.recording.onEnd);
        hConsole.recording.onEnd = nullptr;
        onEnd(hConsole.clock, code);
    }
    backend::close(code);
    // After the game's screen has gone, so the player reads it in the shell.
    if (!hConsole.exitNote.empty()) std::fprintf(stderr, "%s\n", hConsole.exitNote.c_str());
    std::exit(code);
}

}  // namespace console
