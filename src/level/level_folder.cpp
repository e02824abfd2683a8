#include "level/level_folder.h"

#include <system_error>

#include "level/level_list.h"

// The installed level folder, relative to the program's own folder; set by the build from the
// installation layout. Empty: this build knows no installation.
#ifndef LABYRINTH_INSTALLED_LEVELS
#define LABYRINTH_INSTALLED_LEVELS ""
#endif
// Set by the build: the build and source folders, for a program that runs where it was built.
#ifndef LABYRINTH_BUILD_FOLDER
#define LABYRINTH_BUILD_FOLDER ""
#endif
#ifndef LABYRINTH_SOURCE_PACKS
#define LABYRINTH_SOURCE_PACKS ""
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

fs::path packsFolder(const fs::path& program) {
    if (program.empty()) return {};
    std::error_code error;
    if (const fs::path levels = installedLevelFolder(program); !levels.empty()) {
        const fs::path installed = levels / "packs";
        if (fs::is_directory(installed, error)) return installed;
    }
    const fs::path built = LABYRINTH_BUILD_FOLDER;
    if (!built.empty() && fs::equivalent(program.parent_path(), built, error) &&
        fs::is_directory(fs::path(LABYRINTH_SOURCE_PACKS), error))
        return fs::path(LABYRINTH_SOURCE_PACKS);
    return {};
}
