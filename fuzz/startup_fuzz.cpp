// The level list and start-up: bytes for "initialator.txt", a key script that types the password
// line and goes on playing, and up to three level files, run through start-up and the turn loop
// on the test console until the script ends or the game does.
//
// Input: list, keys, a.txt, b.txt, c.txt, joined by the part separator (fuzz_input.h). A level
// file whose part is missing does not exist, so the list may name files that do not open.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/test_console.h"
#include "fuzz_input.h"
#include "game/game.h"

namespace {

constexpr const char* kLevelNames[] = {"a.txt", "b.txt", "c.txt"};
constexpr std::size_t kParts = 2 + std::size(kLevelNames);

void checkGame(const Game& game) {
    FUZZ_CHECK(game.levelTotal() > 0);
    FUZZ_CHECK(game.currentLevelIndex() >= 0 && game.currentLevelIndex() <= game.levelTotal());
    // Start-up chooses level 1, or 2 or 3 by password when the list has them.
    FUZZ_CHECK(game.currentPlayer().hp <= Player::kMaxHp);
    const char* caption = game.currentCaption();
    bool terminated = false;
    for (int i = 0; i < kCaptionBufferSize && !terminated; ++i) terminated = caption[i] == '\0';
    FUZZ_CHECK(terminated);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts =
        fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), kParts);
    for (std::size_t i = 2; i < parts.size(); ++i)
        if (fuzz::tooManyRows(parts[i])) return -1;
    fuzz::putFile(kLevelListFile, &parts[0]);
    for (std::size_t i = 0; i < std::size(kLevelNames); ++i)
        fuzz::putFile(kLevelNames[i], i + 2 < parts.size() ? &parts[i + 2] : nullptr);

    testconsole::reset();
    if (parts.size() > 1) {
        for (const fuzz::ScriptStep& step : fuzz::parseScript(parts[1])) {
            if (step.idle)
                testconsole::idle(step.value);
            else
                testconsole::key(static_cast<int>(step.value));
        }
    }
    std::optional<Game> game;
    int exitCode = -1;
    try {
        game.emplace();
        runTurnLoop(*game);
    } catch (const testconsole::Exit& exit) {
        exitCode = exit.code;
    } catch (const testconsole::ScriptEnd&) {
    }
    // Start-up fails with 1 only before there is a game; the endings exit with 0.
    if (game) {
        FUZZ_CHECK(exitCode == -1 || exitCode == 0);
        checkGame(*game);
    } else {
        FUZZ_CHECK(exitCode == -1 || exitCode == 1);
    }
    const console::COORD cursor = testconsole::screen().cursor();
    FUZZ_CHECK(cursor.X >= 0 && cursor.X < console::kColumns);
    FUZZ_CHECK(cursor.Y >= 0 && cursor.Y < console::kRows);
    return 0;
}
