// labyrinth-edit [--size W H] FILE | DIR: the level editor.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <istream>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/input_events.h"
#include "console/printable_text.h"
#include "editor.h"
#include "labyrinth_version.h"
#include "level/turns.h"
#include "level_list_view.h"
#include "plan.h"
#include "play_ending.h"
#include "recovery.h"
#ifdef __EMSCRIPTEN__
#include "console/browser_page.h"
#endif
#include "system/child.h"
#include "system/files.h"
#include "system/input_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: labyrinth-edit [--size W H] LEVELFILE   edit a level (a new file: a W x H room)\n"
    "       labyrinth-edit [DIR]                    the level list DIR/initialator.txt\n"
    "       labyrinth-edit --import PLAN LEVELFILE  a level from a text plan (see\n"
    "                                               labyrinth-check --plan)\n"
    "       labyrinth-edit --help | --version\n"
    "In the editor, ? shows every key.\n";

#ifdef _WIN32
constexpr const char* kGameName = "labyrinth.exe";
#else
constexpr const char* kGameName = "labyrinth";
#endif
// What the play-test's game writes its ending into, in the play-test's folder.
constexpr const char* kEndingName = "ending";

using edit::Read;
using edit::readFile;

std::string gamePath() {
    if (const char* given = std::getenv("LABYRINTH_GAME"); given != nullptr && *given != '\0')
        return given;
    const std::string folder = sys::programFolder();
    return folder.empty() ? std::string(kGameName) : (fs::path(folder) / kGameName).string();
}

// Writes the levels into a folder of this user's alone with a list of them, runs the game there
// in this console, and removes the folder. The game learns no new option: a start square or a
// first level of the author's choosing is already in the levels given. A signal that ends the
// editor meanwhile ends the game and removes the folder too (recovery.h).
// The levels as level1.txt, level2.txt, ... and a list of them, into the folder; and the name
// the game leaves its ending under, so that it goes with the folder.
bool writeLevels(sys::PrivateFolder& folder, const std::vector<std::string>& levelTexts,
                 std::string& why) {
    std::string list = std::to_string(levelTexts.size()) + "\n";
    for (std::size_t i = 0; i < levelTexts.size(); ++i) {
        const std::string name = "level" + std::to_string(i + 1) + ".txt";
        list += name + "\n";
        if (!folder.write(name, levelTexts[i], why)) return false;
    }
    if (!folder.write("initialator.txt", list, why)) return false;
    if (folder.expect(kEndingName)) return true;
    why = "no room for the game's ending";
    return false;
}

std::string playLevels(const std::vector<std::string>& levelTexts) {
    std::error_code error;
    const std::string game = gamePath();
    if (!fs::is_regular_file(game, error))
        return "play-test: the game is not at " + console::printableText(game);
    sys::PrivateFolder folder;
    std::string why;
    if (!folder.make("labyrinth-edit-", why)) return "play-test: " + why;
    edit::armPlayFolder(&folder);
    const bool written = writeLevels(folder, levelTexts, why);
    int code = 0;
    std::string ending;
    if (written) {
        const std::string endingFile = (fs::path(folder.path()) / kEndingName).string();
        sys::setEnvironment(kEndingFileVariable, endingFile);
        code = console::runInConsole(game, {}, folder.path(), why);
        sys::setEnvironment(kEndingFileVariable, "");
        readFile(endingFile, ending);
    }
    edit::armPlayFolder(nullptr);
    if (!written) return "play-test: the level was not written for the game: " + why;
    if (!why.empty()) return "play-test: " + why;
    return edit::playTestEnding(code, ending);
}

std::string playTest(const std::string& levelText) {
    return playLevels({levelText});
}

// The editor on one level file, or why it cannot open it. consoleUp: opened from the level
// list, where standard error would land on the screen.
std::unique_ptr<edit::Editor> openEditor(const std::string& path, std::int32_t width,
                                         std::int32_t height, bool consoleUp, std::string& error) {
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
    // A kill during a save leaves its temporary file; a recovery file equal to the level on disk
    // holds nothing unsaved.
    edit::removeStaleSaves(path);
    const edit::Recoveries found = edit::findRecoveries(path);
    if (consoleUp)
        edit::keepNotOffered(found);
    else
        edit::sayNotOffered(found);
    editor->offerRecoveries(
        edit::RecoveryOffers(found.offers, isNew ? std::string("\x01") : bytes));
    editor->playTest = playTest;
#ifdef __EMSCRIPTEN__
    editor->share = [](const std::string& levelText) {
        return console::page::shareLevel(levelText);
    };
#endif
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
        edit::refreshRecovery();
    }
    edit::armRecovery(nullptr);
}

[[noreturn]] void leave() {
    if (const std::string note = edit::notOfferedNote(); !note.empty()) console::setExitNote(note);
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
    std::unique_ptr<edit::Editor> editor = openEditor(path, width, height, false, error);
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
    list.playTest = playLevels;
    list.openLevel = [](const std::string& path) {
        std::string error;
        std::unique_ptr<edit::Editor> editor =
            openEditor(path, edit::kNewWidth, edit::kNewHeight, true, error);
        if (editor) runEditor(*editor);
        return error;
    };
    edit::armListRecovery(&list);
    while (!list.done()) {
        list.poll();
        list.draw();
        // Verdicts of big levels come in as their analyses finish.
        if (console::waitForKey(list.analysing() ? 100 : 1000)) {
            list.handleKey(console::readKey());
            edit::refreshRecovery();
        }
    }
    edit::armListRecovery(nullptr);
    leave();
}

// Writes the plan's level to the level file, keeping an existing file's line ends.
int importPlan(const std::string& planPath, const std::string& levelPath) {
    const std::string planName = console::printableText(planPath);
    std::string plan;
    switch (readFile(planPath, plan)) {
        case Read::Ok:
            break;
        case Read::Missing:
            std::cerr << "labyrinth-edit: no such plan: " << planName << '\n';
            return 1;
        default:
            std::cerr << "labyrinth-edit: " << planName << " does not open as a file\n";
            return 1;
    }
    const check::PlanRead read = check::readPlan(plan, edit::kMaxSide, edit::kMaxCells);
    if (!read.ok) {
        std::cerr << "labyrinth-edit: " << planName;
        if (read.line > 0) std::cerr << ':' << read.line;
        if (read.column > 0) std::cerr << ':' << read.column;
        std::cerr << ": " << console::printableText(read.error) << '\n';
        return 1;
    }
    std::string old;
    bool crlf = false;
    if (readFile(levelPath, old) == Read::Ok) crlf = edit::readLevel(old).crlf;
    edit::Model model(read.grid, read.caption);
    edit::makeWritable(model);
    std::string error;
    if (!sys::saveAtomically(levelPath, edit::writeLevel(model, crlf), error)) {
        std::cerr << "labyrinth-edit: " << console::printableText(levelPath)
                  << " not written: " << console::printableText(error) << '\n';
        return 1;
    }
    std::cout << "wrote " << console::printableText(levelPath) << ": " << read.grid.width
              << " x " << read.grid.height << ", start (" << read.grid.startX << ", "
              << read.grid.startY << ")\n";
    return 0;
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
        if (arg == "--import") {
            if (argc != 4 || i != 1) {
                std::cerr << kUsage;
                return 2;
            }
            return importPlan(argv[2], argv[3]);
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
