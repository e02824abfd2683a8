// Windows: CreateProcess in this console, waiting for it; the console's control handler lets
// Ctrl-C and Ctrl-Break reach only the game meanwhile (the console's suspend).
#include <windows.h>

#include <cstdlib>
#include <atomic>

#include "system/child.h"

namespace sys {

namespace {

// The program being waited for, for endRunningProgram.
std::atomic<HANDLE> running{nullptr};

// Quotes an argument the way the C runtime splits a command line.
std::string quoted(const std::string& argument) {
    std::string out = "\"";
    int backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"')
            out.append(static_cast<std::size_t>(backslashes) * 2 + 1, '\\');
        else
            out.append(static_cast<std::size_t>(backslashes), '\\');
        backslashes = 0;
        out += c;
    }
    out.append(static_cast<std::size_t>(backslashes) * 2, '\\');
    return out + "\"";
}

}  // namespace

void setEnvironment(const std::string& name, const std::string& value) {
    // The block CreateProcess hands on, and the C runtime's copy that getenv reads.
    ::SetEnvironmentVariableA(name.c_str(), value.c_str());
    ::_putenv_s(name.c_str(), value.c_str());
}

int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder, std::string& error) {
    std::string line = quoted(program);
    for (const std::string& a : arguments) {
        line += ' ';
        line += quoted(a);
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    int result = -1;
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process)) {
        error = "cannot start " + program + ": error " + std::to_string(GetLastError());
    } else {
        running.store(process.hProcess);
        WaitForSingleObject(process.hProcess, INFINITE);
        running.store(nullptr);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        result = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return result;
}

void endRunningProgram() noexcept {
    HANDLE process = running.exchange(nullptr);
    if (process == nullptr) return;
    if (WaitForSingleObject(process, 500) != WAIT_OBJECT_0) TerminateProcess(process, 1);
}

std::string programFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    std::string self(path, length);
    const std::size_t slash = self.find_last_of("\\/");
    return slash == std::string::npos ? std::string{} : self.substr(0, slash);
}

}  // namespace sys
