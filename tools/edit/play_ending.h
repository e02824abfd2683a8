// How a play-test ended, said in words: the game's exit code alone does not tell the two banners
// apart, so the game leaves a word in the file the play-test names (level/turns.h).
#pragma once

#include <string>

namespace edit {

// code: the game's exit code; ending: what the game wrote to the file (empty when nothing).
inline std::string playTestEnding(int code, const std::string& ending) {
    const std::string word = ending.substr(0, ending.find_first_of("\r\n"));
    if (word == "won") return "play-test over: the player reached the exit";
    if (word == "game over") return "play-test over: game over, the player ran out of hit points";
    // 130 and 143: Ctrl-C or a kill from outside (128 + the signal); on Windows Ctrl-C ends
    // a console program with STATUS_CONTROL_C_EXIT.
    if (code == 130 || code == 143 || code == 129 || code == static_cast<int>(0xC000013A))
        return "play-test over: interrupted before either banner";
    if (code == 1) return "play-test over: the game could not open its level list";
    return "play-test over: the game stopped before either banner (exit code " +
           std::to_string(code) + ")";
}

}  // namespace edit
