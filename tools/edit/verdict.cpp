#include "verdict.h"

#include <chrono>

#include "level/tile.h"

namespace edit {

namespace {

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void Verdict::update(const Model& model, bool force) {
    if (revision_ == model.revision() && valid_) return;
    const check::Grid& g = model.grid();
    if (!force && static_cast<std::int64_t>(g.types.size()) > kImmediateCells && valid_) return;
    const auto begin = std::chrono::steady_clock::now();
    revision_ = model.revision();
    valid_ = true;
    findings_.clear();
    route_ = {};
    play_ = {};
    width_ = g.width;
    path_.assign(g.types.size(), 0);
    if (g.types.empty()) {
        findings_.push_back({true, "the level has no cells: give it a size with r"});
        return;
    }
    if (!g.inside(g.startX, g.startY))
        findings_.push_back({false, "the start square lies outside the grid"});
    else if (g.type(g.startX, g.startY) == Wall)
        findings_.push_back({false, "the start square is a wall"});
    play_ = check::analyse(g);
    if (!play_.hasExit)
        findings_.push_back({true, "no exit (tile 4): the level cannot be finished"});
    else if (!play_.reachable)
        findings_.push_back({true, "no exit can be reached from the start: walls close every way"});
    else if (play_.leastHp > check::kMaxHp)
        findings_.push_back({true, "the exit cannot be reached alive with 100 hit points"});
    if (g.count(PlayerMark) > 0)
        findings_.push_back({false, "a second player mark (code 5) draws another player glyph"});
    if (play_.reachable && play_.leastHp <= check::kMaxHp) {
        route_ = check::bestRoute(g, check::kMaxHp);
        for (const check::Square& s : route_.squares)
            if (g.inside(s.x, s.y)) path_[static_cast<std::size_t>(s.y) * g.width + s.x] = 1;
    }
    milliseconds_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

std::string Verdict::summary() const {
    if (!play_.reachable || play_.leastHp > check::kMaxHp || !route_.found) return "not playable";
    std::string out = "needs " + std::to_string(play_.leastHp) + " hp";
    if (!play_.exact) out += " (at most " + std::to_string(play_.leastHpUpper) + ")";
    out += "; best path " + plural(route_.steps, "step", "steps") + ", " +
           plural(route_.flames, "flame", "flames") + ", " +
           plural(route_.medkits, "medkit", "medkits") + ", " + std::to_string(route_.hpAtExit) +
           " hp left";
    return out;
}

bool Verdict::onPath(std::int32_t x, std::int32_t y) const {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x;
    return i < path_.size() && path_[i] != 0;
}

}  // namespace edit
