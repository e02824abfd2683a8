// The console: everything the game does with the screen, the keyboard, the clock and the
// process goes through these operations. The screen is an 80 × 25 grid of cells (screen.h) with
// the Windows console's write rules; exactly one backend (terminal, Windows console or the test
// console) shows it and supplies keys, ticks and process exit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// A console position, column and row from 0, as the Windows console counts them.
struct COORD {
    std::int16_t X = 0;
    std::int16_t Y = 0;
};

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// Opens the console, 80 columns by 25 rows. Ends the process with code 1 when there is no
// console to open (for the terminal: standard input or output is not a terminal).
void open();

class Screen;
// The screen the console shows (screen.h): what is drawn into it is on the console, as if it
// were written through the operations here.
Screen& screen();

void setCursorPosition(COORD position);
void setTextAttribute(std::uint16_t attribute);

// Writes text at the cursor in the current attribute; "\n" moves to column 0 of the next row.
void write(std::string_view text);
void writeNumber(std::int32_t value);
// Writes a newline and flushes.
void newline();

// Blanks the whole screen in the current attribute and homes the cursor.
void clearScreen();
// Writes "Press any key to continue . . . " and waits for one key.
void pause();

// Milliseconds from an arbitrary start, wrapping at 2^32. Compare elapsed times only:
// now - earlier >= interval.
std::uint32_t tickCount();
void sleep(std::uint32_t milliseconds);

// True when a key code is waiting; consumes nothing.
bool keyWaiting();
// Waits until a key code is waiting or the milliseconds have passed; true when a key is waiting.
// The wait sleeps in the operating system.
bool waitForKey(std::uint32_t milliseconds);
// The next key code, not echoed; waits for a key press when none is waiting.
int readKey();

// Reads one line from the keyboard with echo and line editing, then stores it as a field read of
// the given size: at most size - 1 characters and a terminating zero. A longer line leaves the
// input failed, and a failed input gives an empty field for this and every later read. Returns
// false when the input is failed.
bool readLine(char* buffer, int size);

// Runs another program in this console and comes back, as sys::runProgram does it: the console
// is handed over as the shell would hand it (terminal modes restored) and taken back afterwards;
// the caller then draws its screen again.
int runInConsole(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder, std::string& error);

// Says in words what just changed for a player who cannot see the screen (a level's name, the
// hit points, an ending). The page's screen-reader region speaks it; a terminal shows nothing.
void announce(std::string_view text);
// Registers what tells the player, in words, what lies around them; describe() asks it (without
// taking a turn) and gives "" while none is registered.
void setDescriber(std::function<std::string()> describer);
std::string describe();

// A line for standard error once the console is restored at exit, for what the player must know
// after the game's screen has gone (such as a missing level list).
void setExitNote(std::string_view note);
// Another line after the note already set, such as where a recording stopped.
void addExitNote(std::string_view note);
// Shows the final screen, restores the console and ends the process.
[[noreturn]] void exitProcess(int code);

}  // namespace console
