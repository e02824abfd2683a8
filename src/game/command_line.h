// The command line: labyrinth [DIR], labyrinth --help, labyrinth --version. It is read before
// the console opens, so a command line the game refuses leaves the terminal as it was.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

// Where the level list comes from when no folder is named.
struct LevelFolder {
    enum class Source {
        WorkingFolder,  // the current folder holds the level list, or nothing better exists
        Installation,   // the levels installed with the program
    };
    Source source = Source::WorkingFolder;
    std::filesystem::path path;  // the folder itself; for WorkingFolder, the current folder
};

// The installed level folder of a program at this path, found from the program's own folder so
// that a moved installation still finds its levels. Empty when the program knows no installed
// folder; the folder need not exist.
std::filesystem::path installedLevelFolder(const std::filesystem::path& program);

// With no folder named: the current folder when it holds the level list, else the installed
// levels when they exist, else the current folder (where the level list then does not open).
LevelFolder defaultLevelFolder(const std::filesystem::path& program);

// Reads the arguments after the program's name. --help and --version print to out and give 0;
// a command line the game refuses gets a message on err and gives 2. Otherwise the working
// directory becomes the folder of the level list and the result is empty: the game starts.
std::optional<int> prepareStart(const std::vector<std::string_view>& arguments,
                                const std::filesystem::path& program, std::ostream& out,
                                std::ostream& err);

// The whole program from its command line: the exit code of --help, --version or a refused
// command line; otherwise the game runs and ends the process itself.
int runFromCommandLine(int argc, char** argv);
