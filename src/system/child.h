// Running another program and waiting for it: the level editor play-tests a level by running the
// game itself. Ctrl-C and its kin go to the program meanwhile, as with system(); handing the
// console over is console::runInConsole's part (console/console.h).
#pragma once

#include <string>
#include <vector>

namespace sys {

// Runs program with its arguments, with folder as its working directory, and waits for it.
// Returns its exit code (128 + the signal when a signal ended it); when it could not be started,
// -1 with error saying why (error stays empty otherwise: on Windows an exit code can be negative).
int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder, std::string& error);

// Sets an environment variable of this process, and so of the programs it runs from now on.
void setEnvironment(const std::string& name, const std::string& value);

// Ends the program runProgram is waiting for, if any: asks it to end, waits a little, then
// ends it outright. For the last word of a process being ended itself (fatal_hook.h), so that
// the program does not outlive it: signal-safe.
void endRunningProgram() noexcept;

// The folder holding the running program, or an empty text when it cannot be told.
std::string programFolder();

}  // namespace sys
