// The level checker on random levels from 30 × 16 up to 2000 × 2000: the analysis the level
// editor runs after every change (analyse and the best path for a fresh player), and a whole
// check of a level file, reading included. The levels are random with a fixed seed: walls,
// flames, secret walls and medkits scattered over floor, the start in a clear corner and the exit
// on the square nearest the other corner that the start can reach.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "check.h"
#include "level/tile.h"

namespace {

std::string randomMap(int width, int height) {
    std::mt19937 random(20261222);
    std::string map(static_cast<std::size_t>(width) * height, '0');
    for (char& c : map) {
        const unsigned roll = random() % 100;
        c = roll < 20 ? '1' : roll < 35 ? '2' : roll < 40 ? '3' : roll < 41 ? '6' : '0';
    }
    // The start's corner is kept clear, so that it is not walled in.
    for (int y = 0; y < 5 && y < height; ++y)
        for (int x = 0; x < 5 && x < width; ++x) map[static_cast<std::size_t>(y) * width + x] = '0';
    std::vector<char> seen(map.size(), 0);
    std::vector<std::size_t> queue{0};
    seen[0] = 1;
    std::size_t last = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::size_t cell = queue[head];
        last = std::max(last, cell);
        const int x = static_cast<int>(cell % width);
        const std::size_t next[] = {x + 1 < width ? cell + 1 : cell, x > 0 ? cell - 1 : cell,
                                    cell + width < map.size() ? cell + width : cell,
                                    cell >= static_cast<std::size_t>(width) ? cell - width : cell};
        for (const std::size_t n : next)
            if (!seen[n] && map[n] != '1') {
                seen[n] = 1;
                queue.push_back(n);
            }
    }
    map[last] = '4';
    return map;
}

std::string randomLevel(int width, int height) {
    return std::to_string(width) + "\n" + std::to_string(height) + "\n" + randomMap(width, height) +
           "\n0 0\nRandom\n";
}

check::Grid randomGrid(int width, int height) {
    check::Grid grid;
    grid.width = width;
    grid.height = height;
    for (const char c : randomMap(width, height)) grid.types.push_back(tileTypeOf(c));
    return grid;
}

void label(benchmark::State& state, int width, int height) {
    const double cells = static_cast<double>(width) * height;
    state.counters["cells/s"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ns/cell"] = benchmark::Counter(
        cells * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
}

// What the editor runs after an edit.
void analysis(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const check::Grid grid = randomGrid(width, height);
    bool reachable = false;
    for (auto _ : state) {
        const check::Playability play = check::analyse(grid);
        const check::Route route = check::bestRoute(grid, Player::kMaxHp);
        benchmark::DoNotOptimize(route.hpAtExit);
        reachable = play.reachable;
    }
    label(state, width, height);
    state.counters["reachable"] = reachable;
}

// labyrinth-check on one level file: reading, field checks, analysis.
void checkFile(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const std::string text = randomLevel(width, height);
    for (auto _ : state) {
        std::istringstream in(text);
        check::Report report;
        const check::LevelResult result = check::checkLevel(in, "random.txt", report);
        benchmark::DoNotOptimize(result.play.leastHp);
    }
    label(state, width, height);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Args({30, 16})->Args({200, 200})->Args({1000, 1000})->Args({2000, 2000});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(analysis)->Apply(sizes);
BENCHMARK(checkFile)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
