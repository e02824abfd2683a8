#include "pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "console/console.h"

namespace bench {

PtyTerminal::PtyTerminal(const char* term) {
    winsize size{};
    size.ws_row = console::kRows;
    size.ws_col = console::kColumns;
    int terminalSide = -1;
    if (openpty(&controller_, &terminalSide, nullptr, nullptr, &size) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    reportFd_ = dup(STDOUT_FILENO);
    dup2(terminalSide, STDIN_FILENO);
    dup2(terminalSide, STDOUT_FILENO);
    close(terminalSide);
    // A fixed terminal type, so that byte counts compare from run to run and machine to machine.
    setenv("TERM", term, 1);
    reader_ = std::thread([this] { drain(); });
}

PtyTerminal::~PtyTerminal() {
    stop_ = true;
    reader_.join();
}

void PtyTerminal::drain() {
    char buffer[65536];
    while (!stop_) {
        pollfd ready{controller_, POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0) continue;
        const ssize_t got = read(controller_, buffer, sizeof buffer);
        if (got <= 0) return;
        bytes_ += static_cast<std::uint64_t>(got);
    }
}

std::uint64_t PtyTerminal::settledBytes() {
    // Quiet for 20 ms after the backend's last write: everything it sent has been read.
    std::uint64_t seen = bytes_;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::uint64_t now = bytes_;
        if (now == seen) return now;
        seen = now;
    }
}

}  // namespace bench
