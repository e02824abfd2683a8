// Start-up and the level screens.
#include "game/game.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "console/console.h"
#include "level/level_words.h"
#include "system/input_file.h"

namespace {

// Copies the whole text array, so buffer must have room for sizeof from.text bytes. The last byte
// of the buffer is then set to zero, which ends the string even when the caption fills it.
void copyCaption(char* buffer, const Caption& from) {
    std::memcpy(buffer, from.text, sizeof from.text);
    buffer[kCaptionBufferSize - 1] = '\0';
}

// Serves only the messages: when the folder cannot be found out, a plain phrase stands in its
// place, so the sentence still reads and nothing throws.
std::string workingDirectory() {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string("the working directory") : here.string();
}

// The short message goes on the game's screen and is held there by the pause; the fuller note is
// left for the exit. The note must be set before exitProcess, which does not come back.
[[noreturn]] void failStartUp(const char* message, const std::string& note) {
    console::write(message);
    console::pause();
    console::setExitNote(note);
    console::exitProcess(1);
}

}  // namespace

// The order matters: the list gives levelCount and the arrays that the password and the load rely
// on, and the current level is loaded before the describer can ask about it. The describer keeps
// this, so the Game must stay at its address while the console may call it.
Game::Game() : caption(new char[kCaptionBufferSize]()) {
    readLevelList();
    console::setTextAttribute(kTextAttribute);
    console::clearScreen();
    console::write("Enter password, or hit enter to start a new game: ");
    console::announce(kPromptWords);
    currentLevel = chooseStartLevel();
    copyCaption(caption.get(), levels[currentLevel].load(levelFiles[currentLevel].text, player));
    console::setDescriber([this] { return describeSurroundings(levels[currentLevel], player); });
    showLevelScreen(true);
}

void Game::readLevelList() {
    sys::InputFile file(kLevelListFile);
    if (!file.isOpen()) {
        failStartUp(kFileDidNotOpen, std::string("labyrinth: cannot open ") + kLevelListFile +
                                         " in " + workingDirectory());
    }
    TextReader reader(file.stream());
    // The :: is needed, because inside the class the plain name means this member function and not
    // the reader of the list.
    LevelList list = ::readLevelList(reader);
    levelCount = list.count;
    // Must stand before the allocations, which take levelCount as their size; from here on there
    // is at least one level.
    if (levelCount <= 0) {
        failStartUp(kNoLevelsMessage,
                    std::string("labyrinth: ") + kLevelListFile + " in " + workingDirectory() +
                        " names no levels: its first line must be the number of levels");
    }
    levels.reset(new Level[levelCount]);
    levelFiles = std::move(list.names);
    passwords.reset(new Password[levelCount]);
    // Starts at 1 because a new game reaches the first level without a password. With three
    // levels, entries 1 and 2 are filled; the second limit stops the loop at the end of the
    // password table when the list is longer. The extra byte copied is the one after the
    // password's characters.
    for (int32_t i = 1; i < levelCount && i < kLevelsWithPasswords; ++i)
        std::memcpy(passwords[i].text, kLevelPasswords[i], kPasswordLength + 1);
}

// The caller uses the result as an index into levels and levelFiles without a check, so it must
// lie from 0 to levelCount - 1.
int32_t Game::chooseStartLevel() {
    char line[kPasswordFieldSize];
    console::readLine(line, kPasswordFieldSize);
    return passwordStart(line, levelCount);
}

// fresh means the start of a game, with no password to show. Otherwise nextLevel has already
// raised currentLevel: after the first level it is 1, so the screen shows passwords[1] and Level
// 2. The caption must have been copied before the call.
void Game::showLevelScreen(bool fresh) {
    console::clearScreen();
    console::setTextAttribute(kTextAttribute);
    console::write("\n\n\n\n\n\n\n\n                      ");
    if (fresh) {
        console::write("          \n\n                             Level ");
        console::writeNumber(currentLevel + 1);
        console::write("\n\n       ");
        console::write(caption.get());
    } else {
        console::write("Way to go!\n\n                 Password: ");
        console::write(passwords[currentLevel].text);
        console::write("\n\n                             Level ");
        console::writeNumber(currentLevel + 1);
        console::write("\n\n       ");
        console::write(caption.get());
    }
    // Gives the spoken form the same facts as the screen; a null password tells it that no level
    // was just finished.
    console::announce(levelScreenWords(currentLevel + 1, caption.get(),
                                       fresh ? nullptr : passwords[currentLevel].text));
    console::sleep(kLevelScreenMs);
}

// The console is opened before the Game is made, because the constructor already writes to it and
// reads the password.
void run() {
    console::open();
    Game game;
    runTurnLoop(game);
}
