// Which folder's level list a program plays or checks when no folder is named: the game and the
// level checker find it the same way, so the checker checks what the game would play.
#pragma once

#include <filesystem>

// Where the level list comes from when no folder is named.
struct LevelFolder {
    enum class Source {
        WorkingFolder,  // the current folder holds the level list, or nothing better exists
        Installation,   // the levels installed with the program
    };
    Source source = Source::WorkingFolder;
    std::filesystem::path path;  // the folder itself; for WorkingFolder, the current folder
};

// True when this build knows where its levels are installed.
bool knowsInstalledLevels();

// The installed level folder of a program at this path, found from the program's own folder so
// that a moved installation still finds its levels. Empty when the program knows no installed
// folder; the folder need not exist. The game, the checker and the editor are installed side by
// side, so any of them finds the same folder.
std::filesystem::path installedLevelFolder(const std::filesystem::path& program);

// With no folder named: the current folder when it holds the level list, else the installed
// levels when they exist, else the current folder (where the level list then does not open).
LevelFolder defaultLevelFolder(const std::filesystem::path& program);

// The folder of the installed packs: beside the installed levels, or the source tree's
// levels/packs for a program run from its build folder. Empty when there is none. The game plays
// a pack from it, the checker finds a replay's pack in it.
std::filesystem::path packsFolder(const std::filesystem::path& program);
