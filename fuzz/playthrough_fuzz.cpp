// A play-through: a level file and a script of keys and idle stretches, played turn by turn on
// the test console. After every turn the player's hit points, the levels' status and the screen
// cursor must be sound; reads outside the grid are caught by the address sanitizer on the tile
// array.
//
// Input: the level file, the part separator, then the key script (fuzz_input.h). The level list
// names the file twice, so that completing it once also plays the way to the next level.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/keys.h"
#include "console/test_console.h"
#include "fuzz_input.h"
#include "game/game.h"

namespace keys = console::keys;

namespace {

constexpr int kMaxTurns = 400;
constexpr std::string_view kLevelList = "2\nlevel.txt\nlevel.txt\n";

struct Observed {
    LevelStatus status[2] = {LevelStatus::Playing, LevelStatus::Playing};
};

void checkTurn(Game& game, Observed& before) {
    const Player& player = game.currentPlayer();
    FUZZ_CHECK(player.hp <= Player::kMaxHp);
    for (std::int32_t i = 0; i < game.levelTotal(); ++i) {
        const LevelStatus now = game.level(i).status;
        // Playing may become Completed or Dead; an ended level never changes again.
        FUZZ_CHECK(now == before.status[i] || before.status[i] == LevelStatus::Playing);
        before.status[i] = now;
    }
    // After the last level is completed the index stands one past the list.
    if (game.currentLevelIndex() >= game.levelTotal()) return;
    Level& level = game.level(game.currentLevelIndex());
    if (level.status == LevelStatus::Dead) FUZZ_CHECK(player.hp <= 0);
    if (level.status == LevelStatus::Completed) {
        const Tile* under = level.tileAt(player.x, player.y);
        FUZZ_CHECK(under != nullptr && under->type() == Exit);
    }
    const console::COORD cursor = testconsole::screen().cursor();
    FUZZ_CHECK(cursor.X >= 0 && cursor.X < console::kColumns);
    FUZZ_CHECK(cursor.Y >= 0 && cursor.Y < console::kRows);
}

bool isMove(int key) {
    return key == console::keys::kUp || key == console::keys::kLeft ||
           key == console::keys::kRight || key == console::keys::kDown;
}

// Within one level a turn moves the player by one square at most, and only for a direction
// key, never into a wall, and never out of the grid; the tile under the player changes the
// hit points by one effect at most.
void checkStep(Game& game, int key, const Player& before, std::int32_t levelBefore) {
    if (game.currentLevelIndex() != levelBefore) return;  // the next level placed the player anew
    const Player& player = game.currentPlayer();
    const Level& level = game.level(levelBefore);
    const std::int32_t dx = player.x - before.x;
    const std::int32_t dy = player.y - before.y;
    if (dx != 0 || dy != 0) {
        FUZZ_CHECK(isMove(key));
        FUZZ_CHECK((dx == 0) != (dy == 0) && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1);
        FUZZ_CHECK(!level.isSolid(player.x, player.y));
        if (level.tileAt(before.x, before.y) != nullptr)
            FUZZ_CHECK(level.tileAt(player.x, player.y) != nullptr);
    }
    const std::int32_t change = player.hp - before.hp;
    FUZZ_CHECK(change >= -Player::kBurnDamage && change <= Player::kHealAmount);
}

// One turn as the turn loop gives it; the ending banners and a level file that does not open
// wait for a key, so one is always ready for them.
void turn(Game& game, int key, Observed& observed) {
    if (testconsole::pending() == 0) testconsole::key(keys::kEnter);
    const Player before = game.currentPlayer();
    const std::int32_t levelBefore = game.currentLevelIndex();
    game.handleKey(key);
    checkStep(game, key, before, levelBefore);
    checkTurn(game, observed);
}

void play(Game& game, std::string_view script, Observed& observed) {
    int turns = 0;
    std::uint32_t lastTurn = testconsole::now();
    for (const fuzz::ScriptStep& step : fuzz::parseScript(script)) {
        if (turns >= kMaxTurns) return;
        if (!step.idle) {
            // Codes above 100 are held by the turn loop without a turn.
            if (step.value > static_cast<std::uint32_t>(kHighestTurnKey)) continue;
            turn(game, static_cast<int>(step.value), observed);
            ++turns;
            lastTurn = testconsole::now();
            continue;
        }
        // A quiet stretch gives a timed turn each time a second has passed since the last turn.
        std::uint32_t left = step.value;
        while (left > 0 && turns < kMaxTurns) {
            const std::uint32_t due = kTurnIntervalMs - (testconsole::now() - lastTurn);
            if (left < due) {
                testconsole::advance(left);
                break;
            }
            testconsole::advance(due);
            left -= due;
            turn(game, 0, observed);
            ++turns;
            lastTurn = testconsole::now();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchDirectory();
    fuzz::putFile(kLevelListFile, &kLevelList);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts =
        fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    if (fuzz::tooManyRows(parts[0])) return -1;
    fuzz::putFile("level.txt", &parts[0]);
    testconsole::reset();
    testconsole::key(keys::kEnter);  // the password prompt: a new game
    std::optional<Game> game;
    Observed observed;
    try {
        game.emplace();
        play(*game, parts.size() > 1 ? parts[1] : std::string_view(), observed);
    } catch (const testconsole::Exit&) {
        // Victory or game over: the banner is shown and the game has ended.
    } catch (const testconsole::ScriptEnd&) {
        // The game waited twice in one turn for a key; the play ends there.
    }
    // The turn that ended the game is checked here, after its banner.
    if (game) checkTurn(*game, observed);
    return 0;
}
