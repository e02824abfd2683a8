// Running another program in this console and coming back: the level editor play-tests a level
// by running the game itself. The console is handed over as the shell would hand it (terminal
// modes restored, Ctrl-C going to the program), and taken back afterwards; the caller then draws
// its screen again.
#pragma once

#include <string>
#include <vector>

namespace console {

// Runs program with its arguments, with folder as its working directory, and waits for it.
// Returns its exit code (128 + the signal when a signal ended it); when it could not be started,
// -1 with error saying why (error stays empty otherwise: on Windows an exit code can be negative).
int runInConsole(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder, std::string& error);

// The folder holding the running program, or an empty text when it cannot be told.
std::string programFolder();

namespace backend {
// The backend's part: give the console back to the shell's settings, and take it again.
void suspend();
void resume();
}  // namespace backend

}  // namespace console
