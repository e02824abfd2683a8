#include "level/level_folder.h"

#include <system_error>

#include "level/level_list.h"

// The installed level folder, relative to the program's own folder; set by the build from the
// installation layout. Empty: this build knows no installation.
#ifndef LABYRINTH_INSTALLED_LEVELS
#define LABYRINTH_INSTALLED_LEVELS ""
#endif

namespace fs = std::filesystem;

bool knowsInstalledLevels() {
    return *LABYRINTH_INSTALLED_LEVELS != '\0';
}

fs::path installedLevelFolder(const fs::path& program) {
    if (program.empty() || !knowsInstalledLevels()) return {};
    return (program.parent_path() / LABYRINTH_INSTALLED_LEVELS).lexically_normal();
}

LevelFolder defaultLevelFolder(const fs::path& program) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(kLevelListFile, error))) {
        const fs::path installed = installedLevelFolder(program);
        if (!installed.empty() && fs::is_directory(installed, error))
            return {LevelFolder::Source::Installation, installed};
    }
    fs::path here = fs::current_path(error);
    return {LevelFolder::Source::WorkingFolder, error ? fs::path(".") : here};
}
