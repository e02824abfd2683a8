#include "play_screens.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "check.h"
#include "console/console.h"
#include "console/console_state.h"
#include "console/keys.h"
#include "level/level.h"
#include "level/level_list.h"
#include "player/player.h"
#include "text_buffer.h"

namespace bench {

namespace {

// A level file of the given rows (one digit a square), the player on (x, y).
std::string levelText(const std::vector<std::string>& rows, int x, int y) {
    std::string text = std::to_string(rows[0].size()) + "\n" + std::to_string(rows.size()) + "\n";
    for (const std::string& row : rows) text += row;
    return text + "\n" + std::to_string(x) + " " + std::to_string(y) + "\nA benchmark level\n";
}

// rows of width squares: a wall all round, floor inside.
std::vector<std::string> walledRoom(int width, int height) {
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(width, '0'));
    for (auto& row : rows) row.front() = row.back() = '1';
    rows.front() = rows.back() = std::string(width, '1');
    return rows;
}

// One level being played, turn by turn, as the game's turn draws it.
struct Play {
    explicit Play(const std::string& text) {
        TextBuffer buffer(text);
        std::istream in(&buffer);
        level.load(in, player);
        // A turn clears the screen in the attribute the one before left (the hit-point line's):
        // one turn first, so that every frame is drawn as every turn after a level's first.
        level.update();
    }
    console::Screen turn() {
        level.update();
        return console::currentScreen();
    }
    // The flames take their next frame on the next turn.
    void flamesDue() { level.clockTick = console::tickCount() - kFlameInterval; }
    Frames step(int key) {
        Frames frames{turn(), {}};
        const std::int32_t left = level.viewLeft;
        const std::int32_t top = level.viewTop;
        player.move(key);
        frames.after = turn();
        scrolled = left != level.viewLeft || top != level.viewTop;
        return frames;
    }

    Level level;
    Player player;
    bool scrolled = false;
};

Frames stepOn(const std::vector<std::string>& rows, int x, int y, int key, bool scrolls) {
    Play play(levelText(rows, x, y));
    Frames frames = play.step(key);
    // A screen that is meant to keep the view must keep it, or it measures another turn.
    if (play.scrolled != scrolls) throw std::logic_error("a benchmark screen scrolled wrongly");
    return frames;
}

}  // namespace

std::vector<Screens> playerScreens() {
    std::vector<Screens> screens;
    // Six squares of floor across: the view's other six columns lie past the level's right edge,
    // so the rest of every row is the empty screen.
    const std::vector<std::string> open(10, std::string(6, '0'));
    screens.push_back({"open floor", stepOn(open, 2, 4, console::keys::kRight, false)});
    screens.push_back({"open floor, down", stepOn(open, 2, 3, console::keys::kDown, false)});
    screens.push_back(
        {"big room", stepOn(walledRoom(40, 24), 20, 12, console::keys::kRight, false)});
    std::vector<std::string> corridor(5, std::string(40, '1'));
    corridor[2] = "1" + std::string(38, '0') + "1";
    screens.push_back({"corridor", stepOn(corridor, 4, 2, console::keys::kRight, false)});
    {
        std::vector<std::string> field = walledRoom(14, 10);
        for (std::size_t row = 1; row + 1 < field.size(); ++row)
            for (std::size_t col = 1; col + 1 < field[row].size(); ++col)
                if ((row + col) % 3 != 0) field[row][col] = '2';
        field[4][4] = '0';
        Play play(levelText(field, 4, 4));
        Frames frames{play.turn(), {}};
        play.flamesDue();
        frames.after = play.turn();
        screens.push_back({"flame field, timed turn", frames});
    }
    std::vector<std::string> secret = walledRoom(12, 8);
    secret[3][5] = '3';
    secret[2][5] = '1';
    secret[4][5] = '1';
    screens.push_back({"onto a secret wall", stepOn(secret, 4, 3, console::keys::kRight, false)});
    std::vector<std::string> flame = walledRoom(12, 8);
    flame[3][5] = '2';
    screens.push_back(
        {"onto a flame (HP line)", stepOn(flame, 4, 3, console::keys::kRight, false)});
    // Two squares short of the view's right edge the next step right scrolls it.
    screens.push_back(
        {"scrolling move", stepOn(walledRoom(40, 24), 9, 4, console::keys::kRight, true)});
    return screens;
}

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int keyFor(const check::Square& from, const check::Square& to) {
    if (to.x > from.x) return console::keys::kRight;
    if (to.x < from.x) return console::keys::kLeft;
    if (to.y > from.y) return console::keys::kDown;
    if (to.y < from.y) return console::keys::kUp;
    return 0;  // a turn that waits (on the start's medkit)
}

}  // namespace

std::vector<RoutePlay> playLevels(const std::filesystem::path& folder) {
    const std::string listText = readFile(folder / kLevelListFile);
    TextBuffer listBuffer(listText);
    std::istream listStream(&listBuffer);
    TextReader listReader(listStream);
    const LevelList list = readLevelList(listReader);
    std::vector<RoutePlay> plays;
    Player player;
    for (std::int32_t i = 0; i < list.count; ++i) {
        const std::string name = list.names[static_cast<std::size_t>(i)].text;
        const std::string text = readFile(folder / name);
        TextBuffer buffer(text);
        std::istream in(&buffer);
        Level level;
        level.load(in, player);
        const check::Route route = check::bestRoute(check::gridOf(level, player), player.hp);
        if (!route.found) throw std::runtime_error(name + " has no way to its exit");
        RoutePlay play{name, {}};
        level.update();
        play.screens.push_back((level.update(), console::currentScreen()));
        check::Square at{player.x, player.y};
        for (std::size_t k = 0; k < route.squares.size(); ++k) {
            const check::Square& square = route.squares[k];
            if (k == 0 && square == at) continue;  // the start square itself
            const int key = keyFor(at, square);
            if (key != 0) player.move(key);
            if (play.screens.size() % 4 == 0)
                level.clockTick = console::tickCount() - kFlameInterval;
            play.screens.push_back((level.update(), console::currentScreen()));
            at = {player.x, player.y};
            if (!(at == square)) throw std::logic_error(name + ": the best path hit a wall");
        }
        plays.push_back(std::move(play));
    }
    return plays;
}

}  // namespace bench
