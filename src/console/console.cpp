#include "console/console.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/backend.h"
#include "console/console_state.h"
#include "console/input_events.h"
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

std::uint32_t tickCount() { return backend::tickCount(); }

void sleep(std::uint32_t milliseconds) {
    present();
    backend::sleep(milliseconds);
}

bool keyWaiting() {
    present();
    return backend::waitForKey(0);
}

bool waitForKey(std::uint32_t milliseconds) {
    present();
    return backend::waitForKey(milliseconds);
}

int readKey() {
    present();
    return backend::readKey();
}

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
void setExitNote(std::string_view note) { hConsole.exitNote = printableText(note); }

void exitProcess(int code) {
    present();
    backend::close(code);
    // After the game's screen has gone, so the player reads it in the shell.
    if (!hConsole.exitNote.empty()) std::fprintf(stderr, "%s\n", hConsole.exitNote.c_str());
    std::exit(code);
}

}  // namespace console
