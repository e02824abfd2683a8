// The command line: labyrinth [DIR], labyrinth --help, labyrinth --version. It is read before
// the console opens, so a command line the game refuses leaves the terminal as it was.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "level/level_folder.h"

// Reads the arguments after the program's name. --help and --version print to out and give 0;
// a command line the game refuses gets a message on err and gives 2. Otherwise folder becomes
// the folder of the level list (empty: the working directory) and the result is empty: the
// game starts there.
std::optional<int> prepareStart(const std::vector<std::string_view>& arguments,
                                const std::filesystem::path& program, std::ostream& out,
                                std::ostream& err, std::filesystem::path& folder);

// The whole program from its command line: the exit code of --help, --version or a refused
// command line; otherwise the game runs and ends the process itself.
int runFromCommandLine(int argc, char** argv);
