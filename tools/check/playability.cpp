#include "playability.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <tuple>

#include "level/tile.h"

namespace check {

int Grid::count(std::int32_t code) const {
    return static_cast<int>(std::count(types.begin(), types.end(), code));
}

namespace {

enum class Medkits {
    Once,      // each heals once: the game's rule, searched over every set of used medkits
    Ignored,   // walked over as floor: a way any player can take, so its result is reachable
    Reusable,  // heal on every visit: more than the game gives, so its result is a bound
};

constexpr std::uint8_t kNoStep = 0xff;
constexpr std::uint8_t kFromStart = 4;    // the start square itself
constexpr std::uint8_t kWaited = 5;       // a turn on the start square's medkit
constexpr std::uint8_t kFromOutside = 6;  // walked in from beyond the grid's edge
constexpr std::uint8_t kMaskChanged = 8;  // flag: the step used the medkit it entered

constexpr int kDx[] = {1, -1, 0, 0};
constexpr int kDy[] = {0, 0, 1, -1};

// Best states of a search: the most hit points for each cell and set of used medkits, the fewest
// steps among those, and the step that reached it.
class Search {
public:
    Search(const Grid& grid, Medkits medkits) : grid_(grid), mode_(medkits) {
        cells_ = std::int64_t{grid.width} * grid.height;
        bitOf_.assign(static_cast<std::size_t>(cells_), -1);
        if (mode_ == Medkits::Once)
            for (std::int64_t i = 0; i < cells_; ++i)
                if (grid.types[i] == Medkit) bitOf_[i] = kits_++;
        const std::int64_t states = cells_ << kits_;
        hp_.assign(static_cast<std::size_t>(states), 0);
        steps_.assign(static_cast<std::size_t>(states), 0);
        how_.assign(static_cast<std::size_t>(states), kNoStep);
    }

    // Runs from the start with the given hit points; the best exit state, or -1.
    std::int64_t run(std::int32_t hpOnArrival) {
        std::fill(hp_.begin(), hp_.end(), 0);
        std::fill(how_.begin(), how_.end(), kNoStep);
        seed(hpOnArrival);
        best_ = -1;
        for (std::int64_t mask = 0; mask < (std::int64_t{1} << kits_); ++mask) layer(mask);
        return best_;
    }

    std::int32_t hpAt(std::int64_t state) const { return state < 0 ? 0 : hp_[state]; }

    Route route(std::int64_t state) const {
        Route r;
        if (state < 0) return r;
        r.found = true;
        r.hpAtExit = r.hpAtExitUpper = hp_[state];
        r.steps = steps_[state];
        while (state >= 0) {
            const std::int64_t cell = state % cells_;
            const Square here{static_cast<std::int32_t>(cell % grid_.width),
                              static_cast<std::int32_t>(cell / grid_.width)};
            const std::uint8_t how = how_[state];
            const std::uint8_t kind = how & 7;
            if (grid_.types[cell] == Flame && kind != kFromStart && kind != kWaited) ++r.flames;
            if (how & kMaskChanged) ++r.medkits;
            if (kind != kWaited) r.squares.push_back(here);
            if (kind >= kFromStart) {
                if (kind == kWaited) r.squares.push_back(here);
                break;
            }
            std::int64_t mask = state / cells_;
            if (how & kMaskChanged) mask &= ~(std::int64_t{1} << bitOf_[cell]);
            const std::int64_t from =
                (here.y - kDy[kind]) * std::int64_t{grid_.width} + (here.x - kDx[kind]);
            state = mask * cells_ + from;
        }
        std::reverse(r.squares.begin(), r.squares.end());
        return r;
    }

private:
    using Entry = std::tuple<std::int32_t, std::int32_t, std::int64_t>;  // hp, -steps, state

    // Enters cell with hp: the tile acts as a turn on it would.
    bool enter(std::int64_t cell, std::int64_t mask, std::int32_t hp, std::int64_t& toMask,
               std::int32_t& toHp, bool& used) const {
        toMask = mask;
        toHp = hp;
        used = false;
        const std::int32_t type = grid_.types[cell];
        if (type == Flame) toHp -= kFlameCost;
        if (type == Medkit && mode_ != Medkits::Ignored) {
            const int bit = bitOf_[cell];
            if (bit < 0 || !(mask >> bit & 1)) {
                toHp = std::min(kMaxHp, toHp + kMedkitHeal);
                if (bit >= 0) {
                    toMask = mask | (std::int64_t{1} << bit);
                    used = true;
                }
            }
        }
        return toHp >= 1;
    }

    void offer(std::int64_t state, std::int32_t hp, std::int32_t steps, std::uint8_t how) {
        if (hp > hp_[state] || (hp == hp_[state] && steps < steps_[state])) {
            hp_[state] = static_cast<std::int8_t>(hp);
            steps_[state] = steps;
            how_[state] = how;
            if (state / cells_ == currentMask_) queue_.emplace(hp, -steps, state);
        }
    }

    void seed(std::int32_t hp) {
        currentMask_ = -1;
        const Grid& g = grid_;
        if (g.inside(g.startX, g.startY)) {
            const std::int64_t cell = std::int64_t{g.startY} * g.width + g.startX;
            offer(cell, hp, 0, kFromStart);
            std::int64_t mask;
            std::int32_t healed;
            bool used;
            if (g.types[cell] == Medkit && enter(cell, 0, hp, mask, healed, used) && used)
                offer(mask * cells_ + cell, healed, 1, kWaited | kMaskChanged);
            return;
        }
        // Beyond the grid every square is open floor, and the moves there only lead back towards
        // the grid; once inside, the player cannot leave it again.
        for (std::int32_t y = 0; y < g.height; ++y)
            for (std::int32_t x = 0; x < g.width; ++x) {
                const bool fromRight = g.startX >= g.width && x == g.width - 1;
                const bool fromLeft = g.startX < 0 && x == 0;
                const bool fromBelow = g.startY >= g.height && y == g.height - 1;
                const bool fromAbove = g.startY < 0 && y == 0;
                if (!(fromRight || fromLeft || fromBelow || fromAbove)) continue;
                const std::int64_t cell = std::int64_t{y} * g.width + x;
                if (g.types[cell] == Wall) continue;
                std::int64_t mask;
                std::int32_t entered;
                bool used;
                if (!enter(cell, 0, hp, mask, entered, used)) continue;
                const auto steps = static_cast<std::int32_t>(std::min<std::int64_t>(
                    std::abs(std::int64_t{g.startX} - x) + std::abs(std::int64_t{g.startY} - y),
                    INT32_MAX));
                offer(mask * cells_ + cell, entered, steps,
                      static_cast<std::uint8_t>(kFromOutside | (used ? kMaskChanged : 0)));
            }
    }

    void layer(std::int64_t mask) {
        currentMask_ = mask;
        for (std::int64_t cell = 0; cell < cells_; ++cell) {
            const std::int64_t state = mask * cells_ + cell;
            if (hp_[state] > 0) queue_.emplace(hp_[state], -steps_[state], state);
        }
        while (!queue_.empty()) {
            const auto [hp, negSteps, state] = queue_.top();
            queue_.pop();
            if (hp != hp_[state] || -negSteps != steps_[state]) continue;  // bettered since
            const std::int64_t cell = state % cells_;
            if (grid_.types[cell] == Exit) {
                if (best_ < 0 || hp > hp_[best_] ||
                    (hp == hp_[best_] && steps_[state] < steps_[best_]))
                    best_ = state;
                continue;  // the turn on the exit ends the level
            }
            const auto x = static_cast<std::int32_t>(cell % grid_.width);
            const auto y = static_cast<std::int32_t>(cell / grid_.width);
            for (std::uint8_t d = 0; d < 4; ++d) {
                const std::int32_t nx = x + kDx[d];
                const std::int32_t ny = y + kDy[d];
                if (!grid_.inside(nx, ny) || grid_.type(nx, ny) == Wall) continue;
                const std::int64_t next = std::int64_t{ny} * grid_.width + nx;
                std::int64_t toMask;
                std::int32_t toHp;
                bool used;
                if (!enter(next, mask, hp, toMask, toHp, used)) continue;
                offer(toMask * cells_ + next, toHp, -negSteps + 1,
                      static_cast<std::uint8_t>(d | (used ? kMaskChanged : 0)));
            }
        }
    }

    const Grid& grid_;
    Medkits mode_;
    std::int64_t cells_ = 0;
    int kits_ = 0;
    std::vector<int> bitOf_;
    std::vector<std::int8_t> hp_;
    std::vector<std::int32_t> steps_;
    std::vector<std::uint8_t> how_;
    std::priority_queue<Entry> queue_;
    std::int64_t currentMask_ = -1;
    std::int64_t best_ = -1;
};

// The least hit points to arrive with, by bisection: more hit points never hurt.
std::int32_t leastHp(Search& search) {
    if (search.run(kMaxHp) < 0) return kUnreachableHp;
    std::int32_t low = 1;
    std::int32_t high = kMaxHp;
    while (low < high) {
        const std::int32_t mid = (low + high) / 2;
        if (search.run(mid) >= 0)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

bool reachable(const Grid& g) {
    // Hit points aside: plenty of them, and medkits as floor.
    Grid plain = g;
    for (std::int32_t& t : plain.types)
        if (t == Flame || t == Medkit) t = Floor;
    Search search(plain, Medkits::Ignored);
    return search.run(kMaxHp) >= 0;
}

}  // namespace

bool exactSearchFits(const Grid& grid) {
    const int kits = grid.count(Medkit);
    const std::int64_t cells = std::int64_t{grid.width} * grid.height;
    return kits < 40 && (cells << kits) <= kExactStateLimit;
}

Playability analyse(const Grid& grid) {
    Playability p;
    p.medkits = grid.count(Medkit);
    p.hasExit = grid.width > 0 && grid.height > 0 && grid.count(Exit) > 0;
    if (!p.hasExit) return p;
    p.reachable = reachable(grid);
    if (!p.reachable) return p;
    if (exactSearchFits(grid)) {
        Search search(grid, Medkits::Once);
        p.leastHp = p.leastHpUpper = leastHp(search);
        return p;
    }
    p.exact = false;
    Search lower(grid, Medkits::Reusable);
    p.leastHp = leastHp(lower);
    Search upper(grid, Medkits::Ignored);
    p.leastHpUpper = leastHp(upper);
    p.exact = p.leastHp == p.leastHpUpper;
    return p;
}

Route bestRoute(const Grid& grid, std::int32_t hpOnArrival) {
    if (grid.width <= 0 || grid.height <= 0 || hpOnArrival < 1) return {};
    hpOnArrival = std::min(hpOnArrival, kMaxHp);
    if (exactSearchFits(grid)) {
        Search search(grid, Medkits::Once);
        return search.route(search.run(hpOnArrival));
    }
    Search ignored(grid, Medkits::Ignored);
    Route r = ignored.route(ignored.run(hpOnArrival));
    Search reusable(grid, Medkits::Reusable);
    const std::int32_t upper = reusable.hpAt(reusable.run(hpOnArrival));
    r.exact = r.hpAtExit == upper;
    r.hpAtExitUpper = upper;
    return r;
}

}  // namespace check
