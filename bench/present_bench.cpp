// One present of the screen model to the real terminal backend (ncursesw) drawing into a pty:
// the cost of sending a frame, for the frames a turn makes. Each benchmark flips between two
// screens, so every present sends the difference of one turn; bytes/frame is what reached the
// pty per present.
#include <benchmark/benchmark.h>

#include <csignal>
#include <ext/stdio_filebuf.h>
#include <iostream>
#include <memory>
#include <string>

#include "console/backend.h"
#include "console/console.h"
#include "pty_terminal.h"
#include "turn_frames.h"

namespace {

using bench::Frames;

bench::PtyTerminal* pty = nullptr;

void presentPairs(benchmark::State& state, const Frames& frames) {
    console::backend::present(frames.after, false);
    const std::uint64_t start = pty->settledBytes();
    bool even = false;
    for (auto _ : state) {
        console::backend::present(even ? frames.after : frames.before, false);
        even = !even;
    }
    const std::uint64_t sent = pty->settledBytes() - start;
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
}

void presentMove(benchmark::State& state) {
    presentPairs(state, bench::moveFrames());
}
void presentScroll(benchmark::State& state) {
    presentPairs(state, bench::scrollFrames());
}
void presentTimed(benchmark::State& state) {
    presentPairs(state, bench::timedFrames());
}

// The whole screen sent again, as after the terminal was resized: the backend's resize path,
// woken by SIGWINCH as a resize wakes it.
void presentRepaint(benchmark::State& state) {
    const Frames frames = bench::moveFrames();
    console::backend::present(frames.before, false);
    const std::uint64_t start = pty->settledBytes();
    for (auto _ : state) {
        std::raise(SIGWINCH);
        console::backend::waitForKey(0);
    }
    const std::uint64_t sent = pty->settledBytes() - start;
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(sent), benchmark::Counter::kAvgIterations);
}

BENCHMARK(presentMove);
BENCHMARK(presentScroll);
BENCHMARK(presentTimed);
BENCHMARK(presentRepaint);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The report goes where standard output went before the pty took its place.
    auto terminal = std::make_unique<bench::PtyTerminal>();
    pty = terminal.get();
    __gnu_cxx::stdio_filebuf<char> reportBuffer(terminal->reportFd(), std::ios::out);
    std::ostream report(&reportBuffer);
    console::open();
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&report);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    report.flush();
    // Ending through the console restores the pty as the game does on its way out.
    console::exitProcess(0);
}
