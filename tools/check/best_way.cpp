// The best way forwards from the start: for every square and set of used medkits, the most hit
// points a player can have there and the fewest steps among those, with the step that got there
// so the way can be walked back. Hit points only fall within one set of used medkits, so each set
// is searched from its highest hit points down, and within equal hit points in order of steps:
// every state is settled once.
#include <algorithm>

#include "level/tile.h"
#include "terrain.h"

namespace check::detail {

namespace {

constexpr std::int32_t kBurn = Player::kBurnDamage;
constexpr std::int32_t kHeal = Player::kHealAmount;
static_assert(kMaxHp < 256);

// How a state was reached: a direction (the index into Terrain::step) or one of these, and a flag
// when the step used the medkit it entered.
constexpr std::uint8_t kFromStart = 4;
constexpr std::uint8_t kWaited = 5;  // a turn on the start square's medkit
constexpr std::uint8_t kWalkedIn = 6;
constexpr std::uint8_t kUsedKit = 8;

struct Pending {
    std::int32_t steps;
    std::int32_t cell;
    bool operator<(const Pending& o) const { return steps < o.steps; }
};

class WaySearch {
public:
    // Medkits used once or left out; mostHpRefilling below takes the ones that heal on every
    // visit.
    WaySearch(const Terrain& t, Medkits mode)
        : t_(t),
          mode_(mode),
          kits_(mode == Medkits::Once ? static_cast<int>(t.medkits.size()) : 0) {
        states_.assign(static_cast<std::size_t>(t.cells) << kits_, State{});
        pending_.resize(kMaxHp + 1);
    }

    Route run(std::int32_t hp) {
        for (const Entry& e : t_.entries) {
            if (!e.walkedIn) {
                offer(e.cell, hp, 0, kFromStart);
                if (t_.kind[e.cell] == kMedkit && mode_ != Medkits::Ignored)
                    arrive(0, e.cell, hp, 1, kWaited);
            } else {
                arrive(0, e.cell, hp, e.steps, kWalkedIn);
            }
        }
        for (std::int64_t mask = 0; mask < (std::int64_t{1} << kits_); ++mask) layer(mask);
        return route();
    }

private:
    std::size_t index(std::int64_t mask, std::int32_t cell) const {
        return static_cast<std::size_t>(mask * t_.cells + cell);
    }

    void queue(std::int32_t hp, Pending p) {
        pending_[hp].push_back(p);
        ++queued_;
    }

    bool offer(std::size_t state, std::int32_t hp, std::int32_t steps, std::uint8_t how) {
        State& s = states_[state];
        if (hp < s.hp || (hp == s.hp && steps >= s.steps)) return false;
        s = {steps, static_cast<std::uint8_t>(hp), how};
        return true;
    }

    // Steps onto cell with hp from a state of mask: the tile acts as a turn on it does. Returns
    // the hit points after when the state is bettered in this set of medkits, else 0.
    std::int32_t arrive(std::int64_t mask, std::int32_t cell, std::int32_t hp, std::int32_t steps,
                        std::uint8_t how) {
        std::int64_t toMask = mask;
        switch (t_.kind[cell]) {
            case kFlame:
                hp -= kBurn;
                if (hp < 1) return 0;
                break;
            case kMedkit:
                // Walked over as floor when medkits are left out, and when used already.
                if (mode_ == Medkits::Once && !(mask >> t_.bit[cell] & 1)) {
                    toMask = mask | std::int64_t{1} << t_.bit[cell];
                    hp = std::min(kMaxHp, hp + kHeal);
                    how |= kUsedKit;
                }
                break;
            default:
                break;
        }
        if (!offer(index(toMask, cell), hp, steps, how)) return 0;
        return toMask == mask ? hp : 0;
    }

    void layer(std::int64_t mask) {
        const std::size_t base = index(mask, 0);
        for (std::int32_t cell = 0; cell < t_.cells; ++cell) {
            const State& s = states_[base + cell];
            if (s.hp > 0) queue(s.hp, {s.steps, cell});
        }
        for (std::int32_t hp = kMaxHp; hp >= 1 && queued_ > 0; --hp) bucket(mask, base, hp);
    }

    // Settles the states of mask with hp hit points, in order of steps: those reached before
    // (sorted) merged with those reached from them (in order already).
    void bucket(std::int64_t mask, std::size_t base, std::int32_t hp) {
        std::vector<Pending> seeds;
        seeds.swap(pending_[hp]);
        if (seeds.empty()) return;
        queued_ -= static_cast<std::int64_t>(seeds.size());
        std::sort(seeds.begin(), seeds.end());
        fifo_.clear();
        std::size_t next = 0;
        std::size_t head = 0;
        while (next < seeds.size() || head < fifo_.size()) {
            const bool fromSeeds = head == fifo_.size() ||
                                   (next < seeds.size() && seeds[next].steps <= fifo_[head].steps);
            const Pending p = fromSeeds ? seeds[next++] : fifo_[head++];
            const std::size_t state = base + p.cell;
            if (states_[state].hp != hp || states_[state].steps != p.steps) continue;  // bettered
            if (t_.kind[p.cell] == kExit) {
                // The turn on the exit ends the level.
                if (best_ < 0 || hp > states_[best_].hp ||
                    (hp == states_[best_].hp && p.steps < states_[best_].steps))
                    best_ = static_cast<std::int64_t>(state);
                continue;
            }
            for (std::uint8_t d = 0; d < 4; ++d) {
                const std::int32_t to = p.cell + t_.step[d];
                if (t_.kind[to] == kBlocked) continue;
                const std::int32_t after = arrive(mask, to, hp, p.steps + 1, d);
                if (after == hp)
                    fifo_.push_back({p.steps + 1, to});
                else if (after > 0)
                    queue(after, {p.steps + 1, to});
            }
        }
    }

    Route route() const {
        Route r;
        if (best_ < 0) return r;
        r.found = true;
        r.hpAtExit = r.hpAtExitUpper = states_[best_].hp;
        r.steps = states_[best_].steps;
        std::int64_t state = best_;
        for (;;) {
            const auto cell = static_cast<std::int32_t>(state % t_.cells);
            std::int64_t mask = state / t_.cells;
            const std::uint8_t how = states_[state].how;
            const std::uint8_t kind = how & 7;
            if (t_.kind[cell] == kFlame && kind != kFromStart && kind != kWaited) ++r.flames;
            if (how & kUsedKit) {
                ++r.medkits;
                mask &= ~(std::int64_t{1} << t_.bit[cell]);
            }
            r.squares.push_back(t_.square(cell));
            if (kind >= kFromStart) break;  // the start, a wait on it, or the square walked in to
            state = mask * t_.cells + (cell - t_.step[kind]);
        }
        std::reverse(r.squares.begin(), r.squares.end());
        return r;
    }

    const Terrain& t_;
    Medkits mode_;
    int kits_;
    // The best so far of each state; hp 0: not reached.
    struct State {
        std::int32_t steps = 0;
        std::uint8_t hp = 0;
        std::uint8_t how = 0;
    };
    std::vector<State> states_;
    std::vector<std::vector<Pending>> pending_;
    std::vector<Pending> fifo_;
    std::int64_t queued_ = 0;  // entries in pending_
    std::int64_t best_ = -1;
};

// The most hit points a player can have on an exit when every medkit heals on every visit: a
// player who reaches a medkit alive can fill up there. Only the figure is wanted, so no steps are
// kept; a medkit found late can better squares settled before, which are then taken again.
std::int32_t mostHpRefilling(const Terrain& t, std::int32_t hp) {
    std::vector<std::uint8_t> best(static_cast<std::size_t>(t.cells), 0);
    std::vector<std::vector<std::int32_t>> buckets(kMaxHp + 1);
    std::int32_t top = 0;
    const auto offer = [&](std::int32_t cell, std::int32_t value) {
        if (value <= best[cell]) return;
        best[cell] = static_cast<std::uint8_t>(value);
        buckets[value].push_back(cell);
        top = std::max(top, value);
    };
    const auto arrive = [&](std::int32_t cell, std::int32_t value) {
        switch (t.kind[cell]) {
            case kFlame:
                if (value - kBurn >= 1) offer(cell, value - kBurn);
                break;
            case kMedkit:
                offer(cell, kMaxHp);
                break;
            default:
                offer(cell, value);
                break;
        }
    };
    for (const Entry& e : t.entries) {
        if (!e.walkedIn) {
            offer(e.cell, hp);
            if (t.kind[e.cell] == kMedkit) offer(e.cell, kMaxHp);  // a turn waiting on it
        } else {
            arrive(e.cell, hp);
        }
    }
    std::int32_t most = 0;
    while (top >= 1) {
        std::vector<std::int32_t>& bucket = buckets[top];
        if (bucket.empty()) {
            --top;
            continue;
        }
        const std::int32_t value = top;
        const std::int32_t cell = bucket.back();
        bucket.pop_back();
        if (best[cell] != value) continue;  // bettered since
        if (t.kind[cell] == kExit) {
            most = std::max(most, value);
            continue;
        }
        for (const std::int32_t d : t.step)
            if (t.kind[cell + d] != kBlocked) arrive(cell + d, value);
    }
    return most;
}

}  // namespace

Route bestWay(const Terrain& terrain, Medkits medkits, std::int32_t hpOnArrival) {
    if (terrain.cells == 0 || terrain.exits.empty()) return {};
    if (medkits == Medkits::Reusable) {
        Route r;
        r.hpAtExit = r.hpAtExitUpper = mostHpRefilling(terrain, hpOnArrival);
        r.found = r.hpAtExit > 0;
        return r;
    }
    return WaySearch(terrain, medkits).run(hpOnArrival);
}

}  // namespace check::detail
