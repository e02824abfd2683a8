// POSIX: fork and exec, the editor ignoring Ctrl-C and Ctrl-\ while it waits, as system() does,
// so that they end only the game.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "system/child.h"

namespace sys {

// The 1 makes setenv replace a value already there; execv hands the environment on to the child.
void setEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

namespace {

// The program being waited for, for endRunningProgram, which a signal handler calls.
std::atomic<pid_t> running{0};

}  // namespace

int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& folder, std::string& error) {
    // execv wants writable char pointers, so the strings are copied here. The pointers are taken
    // only once owned is full, since a growing vector would move its strings and leave them
    // dangling.
    std::vector<std::string> owned{program};
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Set before the fork, so that a Ctrl-C just after the child starts does not end the waiting
    // process.
    struct sigaction ignore {
    }, oldInt{}, oldQuit{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);

    int status = 0;
    int result = -1;
    // An error pipe: the child writes errno into it when exec fails; exec closes it otherwise.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        error = std::string("cannot start it: ") + std::strerror(errno);
    } else {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            ::fcntl(pipeEnds[1], F_SETFD, FD_CLOEXEC);
            // Ignored signals stay ignored across exec, so the child puts the defaults back before
            // it becomes the program.
            struct sigaction plain {};
            plain.sa_handler = SIG_DFL;
            sigemptyset(&plain.sa_mask);
            sigaction(SIGINT, &plain, nullptr);
            sigaction(SIGQUIT, &plain, nullptr);
            int failure = 0;
            // The folder is entered first, so a relative program path is resolved from there;
            // execv does not search PATH. A failed chdir skips the exec and reports its errno the
            // same way.
            if (::chdir(folder.c_str()) == 0) ::execv(program.c_str(), argv.data());
            failure = errno;
            ssize_t ignored = ::write(pipeEnds[1], &failure, sizeof failure);
            (void)ignored;
            ::_exit(127);
        }
        if (child > 0) running.store(child);
        ::close(pipeEnds[1]);
        if (child < 0) {
            error = std::string("cannot start it: ") + std::strerror(errno);
        } else {
            int failure = 0;
            ssize_t got;
            // Blocks until exec closes the child's write end, which gives 0, or a failure number
            // arrives. The parent's own write end has to be closed by now, or the end of the pipe
            // would never come.
            do got = ::read(pipeEnds[0], &failure, sizeof failure);
            while (got < 0 && errno == EINTR);
            // The child is waited for even when exec failed, so that it does not stay behind as a
            // zombie.
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            running.store(0);
            // A whole number in the pipe means the program never ran: result stays -1, and the
            // child's 127 is not taken for the program's own exit code.
            if (got == static_cast<ssize_t>(sizeof failure)) {
                error = std::string("cannot start ") + program + ": " + std::strerror(failure);
            } else if (WIFEXITED(status)) {
                result = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                // A program ended by SIGKILL, signal 9, gives 137.
                result = 128 + WTERMSIG(status);
            }
        }
        ::close(pipeEnds[0]);
    }

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return result;
}

void endRunningProgram() noexcept {
    // Taking the number and leaving 0 makes a second call return at once.
    const pid_t child = running.exchange(0);
    if (child <= 0) return;
    ::kill(child, SIGTERM);
    // Half a second to restore the terminal and go; then it is ended outright.
    constexpr timespec kStep{0, 10'000'000};
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        // 0 means the child still runs. Its number means it has ended and is now reaped, and -1
        // that there is nothing left to wait for; both stop the wait before SIGKILL.
        if (::waitpid(child, &status, WNOHANG) != 0) return;
        nanosleep(&kStep, nullptr);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

std::string programFolder() {
    char path[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    std::string self(path, static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string{} : self.substr(0, slash);
}

}  // namespace sys
