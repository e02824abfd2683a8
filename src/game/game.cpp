// Start-up, and what the game does when the level list stops it.
#include "game/game.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "console/console.h"

namespace {

// The folder as the player finds it: whole, from the root.
std::string folderName(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty()) {
        const std::filesystem::path here = std::filesystem::current_path(error);
        return error ? std::string("the working directory") : here.string();
    }
    const std::filesystem::path whole = std::filesystem::canonical(folder, error);
    return error ? std::filesystem::absolute(folder, error).string() : whole.string();
}

std::function<void()>& startUpChecked() {
    static std::function<void()> action;
    return action;
}

[[noreturn]] void failStartUp(const char* message, const std::string& note) {
    console::write(message);
    console::pause();
    console::setExitNote(note);
    console::exitProcess(1);
}

}  // namespace

void whenStartUpChecked(std::function<void()> action) {
    startUpChecked() = std::move(action);
}

Game::Game(std::filesystem::path folder) : Run(std::move(folder)) {
    switch (start(std::exchange(startUpChecked(), nullptr))) {
        case RunStart::Started:
            return;
        case RunStart::ListDidNotOpen:
            failStartUp(kFileDidNotOpen, std::string("labyrinth: cannot open ") + kLevelListFile +
                                             " in " + folderName(levelFolder()));
        case RunStart::NoLevels:
            failStartUp(kNoLevelsMessage,
                        std::string("labyrinth: ") + kLevelListFile + " in " +
                            folderName(levelFolder()) +
                            " names no levels: its first line must be the number of levels");
    }
}

void run(const std::filesystem::path& folder) {
    console::open();
    Game game(folder);
    runTurnLoop(game);
}
