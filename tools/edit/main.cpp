// labyrinth-edit [--size W H] FILE | DIR: the level editor.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <memory>
#include <random>
#include <string>

#include "console/console.h"
#include "console/input_events.h"
#include "console/printable_text.h"
#include "editor.h"
#include "labyrinth_version.h"
#include "level_list_view.h"
#include "recovery.h"
#include "system/child.h"
#include "system/files.h"
#include "system/input_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: labyrinth-edit [--size W H] LEVELFILE   edit a level (a new file: a W x H room)\n"
    "       labyrinth-edit [DIR]                    the level list DIR/initialator.txt\n"
    "       labyrinth-edit --help | --version\n"
    "In the editor, ? shows every key.\n";

#ifdef _WIN32
constexpr const char* kGameName = "labyrinth.exe";
#else
constexpr const char* kGameName = "labyrinth";
#endif

using edit::Read;
using edit::readFile;

std::string gamePath() {
    if (const char* given = std::getenv("LABYRINTH_GAME"); given != nullptr && *given != '\0')
        return given;
    const std::string folder = sys::programFolder();
    return folder.empty() ? std::string(kGameName) : (fs::path(folder) / kGameName).string();
}

// Writes the level into a folder of its own with a one-level list, runs the game there in this
// console, and removes the folder.
std::string playTest(const std::string& levelText) {
    std::error_code error;
    const std::string game = gamePath();
    if (!fs::is_regular_file(game, error)) return "play-test: the game is not at " + game;
    fs::path folder;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        folder = fs::temp_directory_path(error) /
                 ("labyrinth-edit-" + std::to_string(random() % 1000000000u));
        if (fs::create_directory(folder, error)) break;
        folder.clear();
    }
    if (folder.empty()) return "play-test: cannot make a folder for the game";
    {
        std::ofstream list(folder / "initialator.txt", std::ios::binary);
        list << "1\nlevel.txt\n";
        std::ofstream level(folder / "level.txt", std::ios::binary);
        level << levelText;
        if (!list || !level) {
            fs::remove_all(folder, error);
            return "play-test: cannot write the level for the game";
        }
    }
    std::string why;
    const int code = console::runInConsole(game, {}, folder.string(), why);
    fs::remove_all(folder, error);
    if (!why.empty()) return "play-test: " + why;
    return "play-test over (the game ended with " + std::to_string(code) + ")";
}

// The editor on one level file, or why it cannot open it.
std::unique_ptr<edit::Editor> openEditor(const std::string& path, std::int32_t width,
                                         std::int32_t height, std::string& error) {
    std::string bytes;
    edit::Loaded loaded;
    bool isNew = false;
    switch (readFile(path, bytes)) {
        case Read::Missing:
            loaded.model = edit::Model::fresh(width, height);
            isNew = true;
            break;
        case Read::NotAFile:
            error = path + " is not a level file";
            return nullptr;
        case Read::Failed:
            error = path + " cannot be read";
            return nullptr;
        case Read::Ok:
            loaded = edit::readLevel(bytes);
            if (loaded.tooLarge) {
                error = path + ": " + loaded.notes.front();
                return nullptr;
            }
            break;
    }
    auto editor = std::make_unique<edit::Editor>(path, std::move(loaded), isNew);
    std::string recovered;
    if (readFile(editor->recoveryPath(), recovered) == Read::Ok) editor->offerRecovery(recovered);
    editor->playTest = playTest;
    return editor;
}

// The editor's loop on an open console, until the author leaves the level.
void runEditor(edit::Editor& editor) {
    edit::armRecovery(&editor);
    while (!editor.done()) {
        editor.poll();
        editor.draw();
        // The game view's flames move once a second; a running analysis is looked at often; a
        // stale verdict waits for typing to pause.
        std::uint32_t wait = 1000;
        if (editor.verdict().analysing())
            wait = 100;
        else if (editor.view() == edit::View::Game)
            wait = 250;
        else if (editor.verdict().stale(editor.model()))
            wait = edit::kAnalysisPauseMs;
        if (console::waitForKey(wait))
            editor.handleKey(console::readKey());
        else
            editor.idleInBackground();
    }
    edit::armRecovery(nullptr);
}

[[noreturn]] void leave() {
    console::setTextAttribute(7);
    console::clearScreen();
    console::exitProcess(0);
}

void startConsole() {
    console::open();
    console::enableEditorInput();
}

int editLevel(const std::string& path, std::int32_t width, std::int32_t height) {
    std::string error;
    std::unique_ptr<edit::Editor> editor = openEditor(path, width, height, error);
    if (!editor) {
        // The error names the file as given, which may hold bytes that would drive the terminal.
        std::cerr << "labyrinth-edit: " << console::printableText(error) << '\n';
        return 1;
    }
    startConsole();
    runEditor(*editor);
    leave();
}

int editList(const std::string& folder) {
    startConsole();
    edit::LevelListView list(folder);
    list.openLevel = [](const std::string& path) {
        std::string error;
        std::unique_ptr<edit::Editor> editor =
            openEditor(path, edit::kNewWidth, edit::kNewHeight, error);
        if (editor) runEditor(*editor);
        return error;
    };
    edit::armListRecovery(&list);
    while (!list.done()) {
        list.draw();
        list.handleKey(console::readKey());
    }
    edit::armListRecovery(nullptr);
    leave();
}

}  // namespace

int main(int argc, char** argv) {
    std::int32_t width = edit::kNewWidth, height = edit::kNewHeight;
    std::string target;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "labyrinth-edit " << kVersion << '\n';
            return 0;
        }
        if (arg == "--size" && i + 2 < argc) {
            char* end1 = nullptr;
            char* end2 = nullptr;
            const long w = std::strtol(argv[i + 1], &end1, 10);
            const long h = std::strtol(argv[i + 2], &end2, 10);
            if (*end1 != '\0' || *end2 != '\0' || w < 1 || h < 1 || w > edit::kMaxSide ||
                h > edit::kMaxSide || w * h > edit::kMaxCells) {
                std::cerr << "labyrinth-edit: --size wants a width and a height from 1 to 9999, "
                             "at most 4000000 cells\n";
                return 2;
            }
            width = static_cast<std::int32_t>(w);
            height = static_cast<std::int32_t>(h);
            i += 2;
            continue;
        }
        if ((!arg.empty() && arg[0] == '-') || !target.empty()) {
            std::cerr << kUsage;
            return 2;
        }
        target = arg;
    }
    std::error_code error;
    if (target.empty() || fs::is_directory(target, error))
        return editList(target.empty() ? std::string(".") : target);
    return editLevel(target, width, height);
}
