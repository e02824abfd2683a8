// Level::load from 100 × 100 up to 4000 × 4000 maps: cells per second, and the peak memory the
// load holds per cell (the tiles and the map buffer; the level text is the input, not counted).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <istream>
#include <memory>
#include <string>

#include "allocation_meter.h"
#include "console/test_console.h"
#include "fixture_levels.h"
#include "level/level.h"
#include "player/player.h"
#include "text_buffer.h"

namespace {

// Times only Level::load: each iteration builds a fresh stream, level and player with the clock
// paused, since a load reads the stream forward and fills the level.
void load(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const std::string text = bench::roomLevel(side, side);
    const double cells = static_cast<double>(side) * side;
    testconsole::reset();
    std::size_t peak = 0;
    bool loaded = true;
    for (auto _ : state) {
        state.PauseTiming();
        bench::TextBuffer buffer(text);
        std::istream in(&buffer);
        auto level = std::make_unique<Level>();
        Player player;
        // Marked after the Level and Player exist, so their own objects stay out of the peak and
        // only what load allocates on top counts.
        bench::markPeak();
        state.ResumeTiming();

        level->load(in, player);

        state.PauseTiming();
        peak = std::max(peak, bench::peakSinceMark());
        // One bad iteration keeps loaded false to the end. The last tile shows that the map was
        // read through; at side 100 the player must be in column 39, three rooms of 12 plus 3.
        loaded = loaded && level->width == side && level->height == side &&
                 level->tileAt(side - 1, side - 1) != nullptr &&
                 player.x == bench::startColumn(side);
        // Freed while the clock is paused, so tearing down a large level does not count as load
        // time.
        level.reset();
        state.ResumeTiming();
    }
    if (!loaded) state.SkipWithError("the level did not load whole");
    state.counters["cells/s"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
    // The highest peak of the iterations, spread over the map: 80,000 bytes at side 100 would give
    // 8.
    state.counters["peak_B/cell"] = static_cast<double>(peak) / cells;
    state.SetLabel(std::to_string(side) + "x" + std::to_string(side));
}

BENCHMARK(load)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
