// The checker's analysis of the level being edited, kept up to date as it changes. Small levels
// are analysed after every change; on big ones the analysis waits until typing pauses, and the
// verdict says that its figures are stale meanwhile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model.h"

namespace edit {

// Up to 200 × 200 the analysis keeps within a keystroke, as long as its search stays small: it
// keeps a state per cell and set of used medkits, so each medkit doubles it.
inline constexpr std::int64_t kImmediateCells = 200 * 200;
inline constexpr std::int64_t kImmediateStates = std::int64_t{1} << 17;

// Whether the level is analysed after every change, rather than once typing pauses.
bool analysedAtOnce(const check::Grid& grid);
// How long typing must pause before a big level is analysed.
inline constexpr std::uint32_t kAnalysisPauseMs = 400;

struct Finding {
    bool error = false;  // otherwise a warning
    std::string text;
};

class Verdict {
public:
    Verdict();
    ~Verdict();
    Verdict(Verdict&&) noexcept;
    Verdict& operator=(Verdict&&) noexcept;

    // One analysis's outcome: what the verdict shows until the next one.
    struct Result {
        std::uint64_t revision = 0;
        std::int32_t width = 0;
        std::vector<std::uint8_t> path;
        std::vector<Finding> findings;
        check::Playability play;
        check::Route route;
        // The least hit points get through only by a medkit that the best path leaves aside.
        bool leastTakesMedkit = false;
    };

    // Analyses now if the level changed since and it is small enough (or always, when forced).
    void update(const Model& model, bool force = false);
    // Starts analysing a copy of the level on a thread of its own, when it is stale and no
    // analysis runs; where threads are not to be had, analyses now. The editor goes on meanwhile.
    void updateInBackground(const Model& model);
    // Takes the result of a finished background analysis; true when the verdict changed.
    bool collect();
    bool analysing() const;
    bool stale(const Model& model) const { return result_.revision != model.revision() || !valid_; }
    bool valid() const { return valid_; }

    const std::vector<Finding>& findings() const { return result_.findings; }
    const check::Playability& play() const { return result_.play; }
    const check::Route& route() const { return result_.route; }
    // One line: the least hit points and the best path, or why there is none.
    std::string summary() const;
    // Squares of the best path, row-major flags over the grid.
    bool onPath(std::int32_t x, std::int32_t y) const;

private:
    struct Worker;
    void take(Result&& result);

    std::unique_ptr<Worker> worker_;
    Result result_;
    bool valid_ = false;  // until the first analysis, result_ holds none
};

}  // namespace edit
