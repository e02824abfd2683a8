// Running another program in the browser edition: the page runs the game's own module on the
// same terminal, with the files of the folder given, and the promise of its exit is awaited.
// Only the game can be run so; the program named must be the one the page set out for it.
#include <emscripten.h>

#include "system/child.h"

namespace {

// clang-format off
EM_ASYNC_JS(int, pageRunGame, (const char* program, const char* folder), {
    return await Module.host.runGame(UTF8ToString(program), UTF8ToString(folder));
});
EM_JS(void, pageSetEnvironment, (const char* name, const char* value), {
    Module.host.setEnvironment(UTF8ToString(name), UTF8ToString(value));
});
// clang-format on

}  // namespace

namespace sys {

// The page's game is a module of its own with an environment of its own: what is set here is
// what the page hands it when it runs it.
void setEnvironment(const std::string& name, const std::string& value) {
    pageSetEnvironment(name.c_str(), value.c_str());
}

int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder, std::string& error) {
    error.clear();
    if (!arguments.empty()) {
        error = "the page runs the game with no arguments only";
        return -1;
    }
    const int code = pageRunGame(program.c_str(), folder.c_str());
    if (code < 0) error = "the page cannot run " + program;
    return code;
}

// The page's game ends with the page, and the page ends every module with itself.
void endRunningProgram() noexcept {}

// The page keeps its programs in /bin of each module's files.
std::string programFolder() {
    return "/bin";
}

}  // namespace sys
