// The soak: a long random play on every bundled level, a new game started whenever one ends, with
// the heap watched the whole time. Memory in use must not grow between the first and the last
// tenth of the turns; under AddressSanitizer, LeakSanitizer checks at exit that nothing leaked.
//
// Turns are driven through Game::handleKey, as the turn loop does it: keyed turns with the clock
// moved on by less than a second before each, and timed turns (code 0) a second after the last.
// Driving the loop itself would leave the turn count to the loop's timing.
//
// The number of turns: LABYRINTH_SOAK_TURNS or --turns=N, shared out between the levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "allocated_bytes.h"
#include "console/keys.h"
#include "game/game.h"
#include "support.h"

namespace keys = console::keys;

namespace {

std::uint64_t totalTurns = 100'000;

// A player who neither dies nor wins gives up after this many turns, so that both ends of the
// run see games started afresh.
constexpr std::uint64_t kGiveUpTurns = 2'000;
// Room for what the runtime allocates once, late, or for the test console's key queue; a leak
// per game soon exceeds it.
constexpr std::uint64_t kGrowthSlackBytes = 1024;

const std::filesystem::path kLevels = std::filesystem::path(LABYRINTH_SOURCE_DIR) / "levels";

std::vector<std::string> bundledLevelNames() {
    std::ifstream list(kLevels / kLevelListFile);
    std::vector<std::string> names;
    std::string line;
    if (!std::getline(list, line)) return names;
    const int count = std::atoi(line.c_str());
    while (static_cast<int>(names.size()) < count && std::getline(list, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        names.push_back(line);
    }
    return names;
}

struct Figures {
    std::uint64_t turns = 0;
    std::uint64_t games = 0;
    std::uint64_t won = 0;
    std::uint64_t died = 0;
    std::uint64_t gaveUp = 0;
    // Peak heap in use by the current level's index, over the first and the last tenth of turns;
    // 0 where that level was not played. Sized before the first turn, so that the soak's own
    // bookkeeping allocates nothing while the heap is watched.
    std::vector<std::uint64_t> firstPeak;
    std::vector<std::uint64_t> lastPeak;
};

class RandomPlay {
public:
    RandomPlay(std::uint32_t seed, std::uint64_t turns, std::size_t levels)
        : random_(seed), turns_(turns), visits_(kVisitSlots) {
        figures_.firstPeak.assign(levels, 0);
        figures_.lastPeak.assign(levels, 0);
    }

    Figures run() {
        while (figures_.turns < turns_) {
            if (!game_) start();
            if (!game_) break;  // start-up failed, and the test with it
            turn();
        }
        game_.reset();
        return figures_;
    }

private:
    void start() {
        testconsole::reset(testconsole::now());
        testconsole::key(keys::kEnter);  // a new game at the password prompt
        try {
            game_.emplace();
        } catch (const testconsole::Exit& exit) {
            FAIL() << "start-up ended with " << exit.code << "\n" << screenDump();
        }
        ++figures_.games;
        gameTurns_ = 0;
        std::fill(visits_.begin(), visits_.end(), 0);
    }

    // Mostly a step towards the least visited open neighbour, so that play spreads over the
    // whole level and reaches its exit now and then; sometimes any direction at all.
    int move() {
        static constexpr int kMoves[] = {console::keys::kUp, console::keys::kLeft,
                                         console::keys::kRight, console::keys::kDown};
        static constexpr int kStep[][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
        if (pick(5) == 0) return kMoves[pick(4)];
        const Player& player = game_->currentPlayer();
        const Level& level = game_->level(game_->currentLevelIndex());
        int best = -1;
        std::uint32_t fewest = 0;
        for (std::uint32_t offset = pick(4), n = 0; n < 4; ++n) {
            const int d = static_cast<int>((offset + n) % 4);
            const std::int32_t x = player.x + kStep[d][0];
            const std::int32_t y = player.y + kStep[d][1];
            if (level.tileAt(x, y) == nullptr || level.isSolid(x, y)) continue;
            const std::uint32_t visits = visits_[slot(x, y)];
            if (best < 0 || visits < fewest) {
                best = d;
                fewest = visits;
            }
        }
        return kMoves[best < 0 ? pick(4) : best];
    }

    int nextKey() {
        const int roll = pick(100);
        if (roll < 80) {
            testconsole::advance(pick(kTurnIntervalMs));
            return move();
        }
        if (roll < 88) {
            testconsole::advance(pick(kTurnIntervalMs));
            return pick(kHighestTurnKey + 1);  // any other code of a turn
        }
        testconsole::advance(kTurnIntervalMs);
        return 0;  // a timed turn
    }

    void turn() {
        const int key = nextKey();
        // The banners and a level file that does not open wait for a key pressed after they
        // began; nothing else in a turn reads the script.
        testconsole::clearScript();
        testconsole::later(' ');
        ++figures_.turns;
        ++gameTurns_;
        try {
            game_->handleKey(key);
        } catch (const testconsole::Exit&) {
            const bool won = game_->currentPlayer().hp > 0;
            ++(won ? figures_.won : figures_.died);
            game_.reset();
            return;
        }
        const Player& player = game_->currentPlayer();
        ++visits_[slot(player.x, player.y)];
        sample(game_->currentLevelIndex());
        if (gameTurns_ >= kGiveUpTurns) {
            ++figures_.gaveUp;
            game_.reset();
        }
    }

    void sample(std::int32_t levelIndex) {
        const std::optional<std::uint64_t> bytes = allocatedBytes();
        if (!bytes) return;
        const std::uint64_t tenth = turns_ / 10;
        std::vector<std::uint64_t>* peaks = nullptr;
        if (figures_.turns <= tenth)
            peaks = &figures_.firstPeak;
        else if (figures_.turns > turns_ - tenth)
            peaks = &figures_.lastPeak;
        if (peaks == nullptr || levelIndex < 0 || levelIndex >= std::ssize(*peaks)) return;
        std::uint64_t& peak = (*peaks)[levelIndex];
        if (*bytes > peak) peak = *bytes;
    }

    // Squares share slots when the levels are large: only a guide for the walk.
    std::size_t slot(std::int32_t x, std::int32_t y) const {
        const auto key =
            (std::uint64_t{static_cast<std::uint32_t>(game_->currentLevelIndex())} << 40) ^
            (std::uint64_t{static_cast<std::uint32_t>(y)} << 20) ^ static_cast<std::uint32_t>(x);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 48) % kVisitSlots;
    }

    std::uint32_t pick(std::uint32_t below) {
        return std::uniform_int_distribution<std::uint32_t>(0, below - 1)(random_);
    }

    std::mt19937 random_;
    std::uint64_t turns_;
    std::uint64_t gameTurns_ = 0;
    std::optional<Game> game_;
    // Visits per square of the current game, by slot().
    static constexpr std::size_t kVisitSlots = 1 << 16;
    std::vector<std::uint32_t> visits_;
    Figures figures_;
};

}  // namespace

// Each bundled level in turn opens the game: the list is rotated so that it comes first and the
// others follow, so that completing it also plays on into the next.
TEST(Soak, RandomPlayOnEveryBundledLevel) {
    const std::vector<std::string> names = bundledLevelNames();
    ASSERT_FALSE(names.empty()) << "no level list in " << kLevels;
    const std::uint64_t turnsPerLevel = (totalTurns + names.size() - 1) / names.size();

    for (std::size_t first = 0; first < names.size(); ++first) {
        SCOPED_TRACE(names[first]);
        ScratchDir dir;
        std::string list = std::to_string(names.size()) + "\n";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[(first + i) % names.size()];
            std::filesystem::copy_file(kLevels / name, dir.path() / name,
                                       std::filesystem::copy_options::overwrite_existing);
            list += name + "\n";
        }
        dir.write(kLevelListFile, list);

        const auto started = std::chrono::steady_clock::now();
        const Figures figures =
            RandomPlay(static_cast<std::uint32_t>(20'260'101 + first), turnsPerLevel, names.size())
                .run();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (HasFatalFailure()) return;

        std::cout << names[first] << ": " << figures.turns << " turns in " << seconds << " s, "
                  << figures.games << " games (" << figures.won << " won, " << figures.died
                  << " died, " << figures.gaveUp << " given up)\n";
        EXPECT_EQ(figures.turns, turnsPerLevel);
        if (!allocatedBytes()) continue;  // nothing to measure with on this platform

        bool compared = false;
        for (std::size_t index = 0; index < names.size(); ++index) {
            const std::uint64_t early = figures.firstPeak[index];
            const std::uint64_t late = figures.lastPeak[index];
            if (early == 0 || late == 0) continue;
            compared = true;
            std::cout << "  on level " << index + 1 << ": peak heap " << early
                      << " bytes in the first tenth, " << late << " in the last\n";
            EXPECT_LE(late, early + kGrowthSlackBytes) << "heap grew on level " << index + 1;
        }
        EXPECT_TRUE(compared) << "no level was played in both the first and the last tenth";
    }
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (const char* fromEnvironment = std::getenv("LABYRINTH_SOAK_TURNS"))
        totalTurns = std::strtoull(fromEnvironment, nullptr, 10);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--turns=", 8) == 0)
            totalTurns = std::strtoull(argv[i] + 8, nullptr, 10);
    if (totalTurns == 0) {
        std::cerr << "the number of turns must be a positive number\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
