// A pseudo-terminal of 80 × 25 that stands in for the player's terminal while the real terminal
// backend draws into it: standard input and output become the pty's terminal side, and a thread
// reads (and counts) everything the backend sends, as a terminal emulator would.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace bench {

class PtyTerminal {
public:
    // term: the terminal type ncurses is told it draws on.
    explicit PtyTerminal(const char* term = "xterm-256color");
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // Standard output as it was before: where the benchmark's report goes.
    int reportFd() const { return reportFd_; }
    // Bytes read from the terminal side so far, once the output has gone quiet.
    std::uint64_t settledBytes();

private:
    void drain();

    int controller_ = -1;
    int reportFd_ = -1;
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

}  // namespace bench
