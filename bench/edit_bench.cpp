// The level editor: a key that changes one tile, from the key to the drawn frame, on levels of
// 16 × 8, 200 × 200 and 2000 × 2000, in the plan and in the game view; the same key as the
// program handles it, the recovery image made anew after it, with an empty history and with one
// at its budget; the analysis the verdict runs (on a big level after typing pauses), at 200 × 200
// and 2000 × 2000; and a key that reorders the level list, on a list of three levels of 16 × 16
// and of 1000 × 1000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "console/keys.h"
#include "console/test_console.h"
#include "editor.h"
#include "level/tile.h"
#include "level_io.h"
#include "level_list_view.h"
#include "recovery.h"

namespace keys = console::keys;

namespace {

// A walled room with a band of flames across it, so that the best path crosses some.
edit::Model room(int width, int height) {
    edit::Model m = edit::Model::fresh(width, height);
    m.fill({width / 2, 1, width / 2 + 2, height - 2}, Flame);
    return m;
}

edit::Editor& editorOf(int width, int height, bool gameView) {
    static std::map<std::pair<int, int>, std::unique_ptr<edit::Editor>> editors;
    auto& editor = editors[{width, height}];
    if (!editor) {
        testconsole::reset();
        edit::Loaded loaded;
        loaded.model = room(width, height);
        editor = std::make_unique<edit::Editor>("bench.txt", std::move(loaded), false);
        editor->idle();  // the first analysis, done before any key
    }
    if ((editor->view() == edit::View::Game) != gameView) {
        testconsole::key(keys::kTab);
        editor->handleKey(console::readKey());
    }
    return *editor;
}

// One key as the program handles it: a tile put on the cursor, turn about flame and floor, and
// the frame after it. Gives the tile it put.
int putNextTile(edit::Editor& editor, int tile) {
    tile = tile == Flame ? Floor : Flame;
    testconsole::key('0' + tile);
    editor.handleKey(console::readKey());
    editor.draw();
    return tile;
}

void keyToFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    edit::Editor& editor = editorOf(width, height, state.range(2) != 0);
    int tile = 0;
    for (auto _ : state) tile = putNextTile(editor, tile);
    if (editor.model().type(1, 1) != tile) state.SkipWithError("the key changed nothing");
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) +
                   (state.range(2) != 0 ? " game view" : " plan"));
}

// The program's loop for one key: the key, the frame, then the recovery image a signal would
// write. With full set, the history is first filled with single-tile steps until it is at its
// budget, so every key also drops the oldest step.
void keyToRecovery(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool full = state.range(1) != 0;
    testconsole::reset();
    edit::Loaded loaded;
    loaded.model = edit::Model(room(size, size).grid());  // as opened: no history
    edit::Editor editor("bench.txt", std::move(loaded), false);
    editor.idle();
    edit::Model& model = editor.model();
    for (std::int64_t i = 0; full && model.takeDropped() == 0; ++i) {
        const std::int32_t x = 2 + static_cast<std::int32_t>(i % (size - 4));
        const std::int32_t y = 2 + static_cast<std::int32_t>(i / (size - 4) % (size - 4));
        model.set(x, y, model.type(x, y) == Floor ? Wall : Floor);
    }
    const std::size_t steps = model.historySize();
    edit::armRecovery(&editor);
    int tile = 0;
    for (auto _ : state) {
        tile = putNextTile(editor, tile);
        edit::refreshRecovery();
    }
    edit::armRecovery(nullptr);
    if (editor.model().type(1, 1) != tile) state.SkipWithError("the key changed nothing");
    // The editor takes the count of dropped steps to say so: the history must be as long as it
    // was (give or take the step a drop makes room for) and within its budget.
    if (full && (model.historySize() > steps + 1 || model.historyBytes() > model.historyBudget()))
        state.SkipWithError("the history did not stay at its budget");
    state.SetLabel(std::to_string(size) + "x" + std::to_string(size) +
                   (full ? " full history, " + std::to_string(steps) + " steps" : " recovery"));
}

void analysis(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const edit::Model m = room(size, size);
    for (auto _ : state) {
        edit::Verdict verdict;
        verdict.update(m, true);
        benchmark::DoNotOptimize(verdict.route().steps);
        if (!verdict.route().found) state.SkipWithError("no best path");
    }
    state.SetLabel(std::to_string(size) + "x" + std::to_string(size));
}

// A folder with a list of three levels of size × size, removed with the benchmark.
class ListFolder {
public:
    explicit ListFolder(int size)
        : path_(std::filesystem::temp_directory_path() /
                ("labyrinth-edit-bench-" + std::to_string(size) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        std::filesystem::create_directories(path_);
        std::ofstream(path_ / "initialator.txt") << "3\na.txt\nb.txt\nc.txt\n";
        const std::string level = edit::writeLevel(room(size, size), false);
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            std::ofstream(path_ / name, std::ios::binary) << level;
    }
    ~ListFolder() { std::filesystem::remove_all(path_); }
    ListFolder(const ListFolder&) = delete;
    ListFolder& operator=(const ListFolder&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

void listKey(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    testconsole::reset();
    const ListFolder folder(size);
    edit::LevelListView list(folder.path());
    // Both orders once first: each brings some level a player with hit points its best path was
    // not worked out for, which costs that search once (beside the list, for big levels: waited
    // for here); the keys timed find everything known.
    list.finishAnalysis();
    for (int code : {']', '['}) {
        testconsole::key(code);
        list.handleKey(console::readKey());
        list.finishAnalysis();
    }
    list.draw();
    bool down = true;
    for (auto _ : state) {
        testconsole::key(down ? ']' : '[');  // the first level down one and back
        list.handleKey(console::readKey());
        list.draw();
        down = !down;
    }
    if (list.entries().size() != 3 || !list.entries()[0].playable)
        state.SkipWithError("the list's levels did not read as playable");
    state.SetLabel(std::to_string(size) + "x" + std::to_string(size));
}

BENCHMARK(keyToFrame)
    ->Args({16, 8, 0})
    ->Args({200, 200, 0})
    ->Args({2000, 2000, 0})
    ->Args({2000, 2000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    });
BENCHMARK(keyToRecovery)
    ->Args({16, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(analysis)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(listKey)->Arg(16)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
