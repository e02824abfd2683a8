// The least hit points to arrive with, worked out backwards from the exits: for every square and
// set of used medkits, the fewest hit points a player standing there needs to reach an exit
// alive. One pass over all states gives the answer for every start at once.
#include <algorithm>

#include "terrain.h"

namespace check::detail {

namespace {

constexpr std::int32_t kBurn = Player::kBurnDamage;
constexpr std::int32_t kHeal = Player::kHealAmount;
constexpr std::uint8_t kNever = 0xff;  // no number of hit points will do
static_assert(kMaxHp < kNever);

class NeedSearch {
public:
    NeedSearch(const Terrain& t, Medkits mode)
        : t_(t),
          mode_(mode),
          kits_(mode == Medkits::Once ? static_cast<int>(t.medkits.size()) : 0) {
        need_.assign(static_cast<std::size_t>(t.cells) << kits_, kNever);
        buckets_.resize(kMaxHp + 1);
    }

    std::int32_t run() {
        for (std::int64_t mask = (std::int64_t{1} << kits_) - 1; mask >= 0; --mask) layer(mask);
        std::int32_t best = kNever;
        for (const Entry& e : t_.entries) {
            if (e.walkedIn) {
                best = std::min(best, into(0, e.cell));
                continue;
            }
            if (t_.kind[e.cell] == kBlocked) {
                // A start square in a wall: the player can only walk off it.
                for (const std::int32_t d : t_.step)
                    if (t_.kind[e.cell + d] != kBlocked) best = std::min(best, into(0, e.cell + d));
                continue;
            }
            best = std::min<std::int32_t>(best, need(0, e.cell));
            // A turn waiting on a medkit under the start square uses it.
            if (t_.kind[e.cell] == kMedkit && mode_ != Medkits::Ignored)
                best = std::min(best, into(0, e.cell));
        }
        return best > kMaxHp ? kUnreachableHp : best;
    }

private:
    std::uint8_t need(std::int64_t mask, std::int32_t cell) const {
        return need_[static_cast<std::size_t>(mask * t_.cells + cell)];
    }

    // What a player needs to step onto cell with the medkits of mask used.
    std::int32_t into(std::int64_t mask, std::int32_t cell) const {
        switch (t_.kind[cell]) {
            case kBlocked:
                return kNever;
            case kFlame:
                return need(mask, cell) == kNever ? kNever : need(mask, cell) + kBurn;
            case kMedkit:
                if (mode_ == Medkits::Reusable)
                    // Healed on every visit, a player fills up by stepping off and on again.
                    return need(mask, cell) == kNever ? kNever : 1;
                if (mode_ == Medkits::Once) {
                    const std::int64_t bit = std::int64_t{1} << t_.bit[cell];
                    if (!(mask & bit)) {
                        const std::int32_t after = need(mask | bit, cell);
                        return after == kNever ? kNever : std::max(1, after - kHeal);
                    }
                }
                return need(mask, cell);
            default:
                return need(mask, cell);
        }
    }

    void offer(std::int64_t base, std::int32_t cell, std::int32_t value) {
        std::uint8_t& slot = need_[static_cast<std::size_t>(base + cell)];
        if (value >= slot) return;
        slot = static_cast<std::uint8_t>(value);
        buckets_[value].push_back(cell);
        ++queued_;
        lowest_ = std::min(lowest_, value);
    }

    // Everyone next to cell who could step onto it, offered what that takes.
    void offerAround(std::int64_t mask, std::int64_t base, std::int32_t cell) {
        const std::int32_t value = into(mask, cell);
        if (value > kMaxHp) return;
        for (const std::int32_t d : t_.step) {
            const std::int32_t from = cell + d;
            const std::uint8_t k = t_.kind[from];
            if (k != kBlocked && k != kExit) offer(base, from, value);
        }
    }

    void layer(std::int64_t mask) {
        const std::int64_t base = mask * t_.cells;
        lowest_ = kMaxHp + 1;
        for (const std::int32_t exit : t_.exits) offer(base, exit, 1);
        // Medkits this set has not used lead to the sets that have: those are done already.
        if (mode_ == Medkits::Once)
            for (const std::int32_t kit : t_.medkits)
                if (!(mask >> t_.bit[kit] & 1)) offerAround(mask, base, kit);
        // Many medkits on a small grid make many small sets: stop as soon as nothing is queued.
        while (queued_ > 0) {
            std::vector<std::int32_t>& bucket = buckets_[lowest_];
            if (bucket.empty()) {
                ++lowest_;
                continue;
            }
            const std::int32_t value = lowest_;
            const std::int32_t cell = bucket.back();
            bucket.pop_back();
            --queued_;
            if (need_[static_cast<std::size_t>(base + cell)] != value) continue;  // bettered
            const bool unusedKit =
                mode_ == Medkits::Once && t_.kind[cell] == kMedkit && !(mask >> t_.bit[cell] & 1);
            if (!unusedKit) offerAround(mask, base, cell);
        }
    }

    const Terrain& t_;
    Medkits mode_;
    int kits_;
    std::vector<std::uint8_t> need_;
    std::vector<std::vector<std::int32_t>> buckets_;
    std::int32_t lowest_ = 0;
    std::int64_t queued_ = 0;
};

}  // namespace

std::int32_t leastHp(const Terrain& terrain, Medkits medkits) {
    if (terrain.cells == 0 || terrain.exits.empty()) return kUnreachableHp;
    return NeedSearch(terrain, medkits).run();
}

}  // namespace check::detail
