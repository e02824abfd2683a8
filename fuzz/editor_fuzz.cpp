// The level editor: a level file and a script of keys (fuzz_input.h), typed into the editor on
// the test console, drawn after every key. Nothing may crash, and every save must read back,
// through the game's own reader, into the grid, start square and caption the editor shows.
//
// Input: the level file, the part separator, then the key script.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "console/test_console.h"
#include "editor.h"
#include "fuzz_input.h"
#include "level/tile.h"
#include "level_io.h"

namespace {

constexpr const char* kLevel = "level.txt";
// Bigger grids (a resize can make up to 4 million cells) cost time without new code.
constexpr std::size_t kMaxCells = 1 << 16;

std::string readBack() {
    std::ifstream in(kLevel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void checkSaved(const edit::Editor& editor, const std::string& before) {
    const std::string saved = readBack();
    if (saved == before) return;  // nothing was written by this key
    const edit::Loaded again = edit::readLevel(saved);
    const edit::Model& shown = editor.model();
    FUZZ_CHECK(!again.tooLarge);
    FUZZ_CHECK(again.model.grid().width == shown.grid().width);
    FUZZ_CHECK(again.model.grid().height == shown.grid().height);
    FUZZ_CHECK(again.model.grid().types == shown.grid().types);
    FUZZ_CHECK(again.model.start() == shown.start());
    FUZZ_CHECK(again.model.caption() == shown.caption());
    // A level with cells is written exactly as the game reads it; one without always gets its note.
    FUZZ_CHECK(again.notes.empty() || !shown.hasCells());
    FUZZ_CHECK(!shown.modified());
}

// The checker's exact search doubles with every medkit; a level that makes it big costs seconds
// under the sanitizers without reaching any code of the editor's.
bool smallSearch(const check::Grid& grid) {
    const int medkits = grid.count(Medkit);
    return medkits < 12 && (grid.types.size() << medkits) <= (std::size_t{1} << 18);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::splitParts(input, 2);
    const std::string_view level = parts.empty() ? std::string_view() : parts[0];
    if (fuzz::tooManyRows(level)) return 0;
    fuzz::putFile(kLevel, &level);
    const std::string_view script = parts.size() > 1 ? parts[1] : std::string_view();

    testconsole::reset();
    edit::Loaded loaded = edit::readLevel(std::string(level));
    if (loaded.tooLarge || loaded.model.grid().types.size() > kMaxCells) return 0;
    edit::Editor editor(kLevel, std::move(loaded), false);
    editor.playTest = [](const std::string& text) {
        // What the game would be given reads back as the level it plays.
        const edit::Loaded played = edit::readLevel(text);
        FUZZ_CHECK(played.notes.empty() || !played.model.hasCells());
        return std::string("played");
    };
    editor.draw();
    for (const fuzz::ScriptStep& step : fuzz::parseScript(script))
        if (step.idle)
            testconsole::idle(step.value);
        else
            testconsole::key(static_cast<int>(step.value));
    try {
        while (testconsole::pending() > 0 && !editor.done()) {
            // A stretch without keys is one pause in the typing: the deferred analysis runs.
            const std::uint32_t startedAt = testconsole::now();
            const bool key = console::waitForKey(60'000);
            if (testconsole::now() != startedAt && smallSearch(editor.model().grid()))
                editor.idle();
            if (!key) break;
            const std::string before = readBack();
            editor.handleKey(console::readKey());
            editor.draw();
            checkSaved(editor, before);
            const console::COORD cursor = testconsole::screen().cursor();
            FUZZ_CHECK(cursor.X >= 0 && cursor.X < console::kColumns);
            FUZZ_CHECK(cursor.Y >= 0 && cursor.Y < console::kRows);
            if (editor.model().grid().types.size() > kMaxCells) break;
        }
    } catch (const testconsole::ScriptEnd&) {
        // A key's second code, or a mouse report, cut off by the end of the script.
    }
    return 0;
}
