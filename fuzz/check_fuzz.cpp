// The level checker: any bytes as a level file and any bytes as its name, checked from memory,
// shown as a mini-map, and checked again through a level list that names it. Whatever the input,
// the output holds no byte a terminal would act on, the checker's grid is the one the game's own
// loader builds, and the best path it reports is one the game's rules let a player walk.
//
// Input: level file, name, joined by the part separator (fuzz_input.h).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "check.h"
#include "console/test_console.h"
#include "fuzz_input.h"
#include "level/level.h"
#include "level/level_list.h"
#include "player/player.h"

namespace {

// A big header over a short map makes millions of floor cells to search: milliseconds that
// reach nothing a small grid does not.
constexpr std::int64_t kMaxFuzzedCells = std::int64_t{1} << 12;

// The exact search costs a state per cell and set of used medkits, up to millions: beyond this
// many the runs only repeat the same layers.
constexpr std::int64_t kMaxFuzzedStates = std::int64_t{1} << 18;

bool tooLarge(std::string_view file) {
    std::istringstream in{std::string(file)};
    TextReader reader(in);
    const GridSize size = readGridSize(reader);
    const std::int64_t width = size.width;
    const std::int64_t height = size.height;
    if (width * height > kMaxFuzzedCells) return true;
    // Every 6 in the file may be a medkit.
    const auto kits = std::count(file.begin(), file.end(), '6');
    const std::int64_t states = (width + 2) * (height + 2) << std::min<std::int64_t>(kits, 40);
    return states > kMaxFuzzedStates && states <= check::kExactStateLimit;
}

// Decodes UTF-8 and fails on anything a terminal would act on: C0 controls but the line end,
// DEL, C1 controls, invalid sequences, the bidirectional controls and the line separators.
void checkInert(const std::string& out) {
    for (std::size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b < 0x80) {
            FUZZ_CHECK(b == '\n' || (b >= 0x20 && b != 0x7f));
            ++i;
            continue;
        }
        const std::size_t length = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
        FUZZ_CHECK(b >= 0xc2 && b <= 0xf4 && i + length <= out.size());
        char32_t code = b & (0x3f >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(out[i + k]);
            FUZZ_CHECK((c & 0xc0) == 0x80);
            code = code << 6 | (c & 0x3f);
        }
        FUZZ_CHECK(code > 0x9f && !(code >= 0xd800 && code <= 0xdfff) && code <= 0x10ffff);
        FUZZ_CHECK(code != 0x061c && code != 0x200e && code != 0x200f);
        FUZZ_CHECK(!(code >= 0x2028 && code <= 0x202e) && !(code >= 0x2066 && code <= 0x2069));
        i += length;
    }
}

void checkSameAsTheGame(const check::LevelResult& result, std::string_view file) {
    testconsole::reset();
    std::istringstream in{std::string(file)};
    Level level;
    Player player;
    const Caption caption = level.load(in, player);
    FUZZ_CHECK(result.caption == caption.text);
    const check::Grid game = check::gridOf(level, player);
    FUZZ_CHECK(result.grid.startX == game.startX && result.grid.startY == game.startY);
    FUZZ_CHECK(result.grid.width == game.width && result.grid.height == game.height);
    FUZZ_CHECK(result.grid.types == game.types);
}

// Walks the best path with the game's own player and tile effects: every step one square onto a
// cell that is not a wall, alive all the way, the exit at the end with the hit points reported.
void checkRoute(const check::Grid& grid, std::int32_t hp, std::string_view file) {
    const check::Route route = check::bestRoute(grid, hp);
    const check::Playability play = check::analyse(grid);
    if (play.exact && play.reachable) {
        FUZZ_CHECK(route.found == (hp >= play.leastHp));
        if (play.leastHp <= Player::kMaxHp) FUZZ_CHECK(check::bestRoute(grid, play.leastHp).found);
    }
    if (!route.found || !route.exact) return;
    testconsole::reset();
    std::istringstream in{std::string(file)};
    Level level;
    Player player;
    level.load(in, player);
    player.hp = hp;
    std::size_t next = 0;
    if (grid.inside(player.x, player.y)) {
        FUZZ_CHECK(route.squares.at(0) == (check::Square{player.x, player.y}));
        next = 1;
        // A route one step longer than its squares waits a turn on the start's medkit.
        if (static_cast<std::size_t>(route.steps) == route.squares.size()) level.applyTileEffect();
    } else {
        player.x = route.squares.at(0).x;
        player.y = route.squares.at(0).y;
        level.applyTileEffect();
        next = 1;
    }
    for (; next < route.squares.size(); ++next) {
        const check::Square to = route.squares[next];
        const int key = to.x > player.x   ? console::keys::kRight
                        : to.x < player.x ? console::keys::kLeft
                        : to.y > player.y ? console::keys::kDown
                                          : console::keys::kUp;
        player.move(key);
        FUZZ_CHECK(player.x == to.x && player.y == to.y);
        level.applyTileEffect();
        FUZZ_CHECK(player.hp >= 1);
    }
    FUZZ_CHECK(level.tileAt(player.x, player.y)->type() == Exit);
    FUZZ_CHECK(player.hp == route.hpAtExit);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts =
        fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    const std::string_view file = parts.empty() ? std::string_view{} : parts[0];
    const std::string name = parts.size() > 1 ? std::string(parts[1]) : "level.txt";
    if (fuzz::tooManyRows(file) || tooLarge(file)) return -1;

    std::ostringstream out;
    {
        std::istringstream in{std::string(file)};
        check::Report report;
        const check::LevelResult result = check::checkLevel(in, name, report);
        report.print(out);
        checkSameAsTheGame(result, file);
        checkRoute(result.grid, Player::kMaxHp, file);
        checkRoute(result.grid, 1 + static_cast<std::int32_t>(size % Player::kMaxHp), file);
    }
    {
        std::istringstream in{std::string(file)};
        check::showLevel(in, name, out, check::ShowOptions{false, 80});
    }
    // The list names the level by the fuzzed name; the file is there when the name can be one.
    const std::string list = "1\n" + name + "\n";
    const std::string_view listText(list);
    fuzz::putFile(kLevelListFile, &listText);
    std::istringstream listIn(list);
    TextReader reader(listIn);
    const LevelList listed = readLevelList(reader);
    const std::string opened = listed.count > 0 ? listed.names[0].text : "";
    const bool plain = !opened.empty() && opened.find('/') == std::string::npos && opened != "." &&
                       opened != ".." && opened != kLevelListFile;
    if (plain) fuzz::putFile(opened.c_str(), &file);
    check::checkFolder(".", out);
    if (plain) fuzz::putFile(opened.c_str(), nullptr);
    checkInert(out.str());
    return 0;
}
