/*
 * Runs the checker over a level and keeps the latest outcome as findings, path flags and figures
 * for a one-line summary. An analysis runs either at once on the caller's thread, or on a worker
 * with its own copy of the grid, whose result waits until collect picks it up. Both ways end in
 * take, which replaces the stored result. Each result carries the revision it was made from, which
 * is how a stale one is told from a current one. No second worker starts until collect has removed
 * the first.
 */
#include "verdict.h"

#include <atomic>

#include "analysis_thread.h"
#include "judgement.h"
#include "level/tile.h"
#include "text_util.h"

namespace edit {

using check::plural;

namespace {

Verdict::Result analyse(const check::Grid& g, std::uint64_t revision);

}  // namespace

// The thread writes result first and sets finished last; the editor's side may read result only
// once it has seen finished set.
struct Verdict::Worker {
#if LABYRINTH_EDIT_THREADS
    std::jthread thread;
#endif
    std::atomic<bool> finished{false};
    Result result;
};

bool analysedAtOnce(const check::Grid& grid) {
    const auto cells = static_cast<std::int64_t>(grid.types.size());
    if (cells > kImmediateCells) return false;
    const int medkits = grid.count(Medkit);
    // Beyond the exact search's limit the checker bounds the figure with two plain searches.
    if (!check::exactSearchFits(grid)) return cells * 2 <= kImmediateStates;
    // The test for under 20 medkits keeps the shift in range. With 40000 cells, one medkit makes
    // 80000 states and fits in 131072; two make 160000 and do not.
    return medkits < 20 && (cells << medkits) <= kImmediateStates;
}

// Defined here rather than in the header because unique_ptr needs the complete Worker to destroy
// it.
Verdict::Verdict() = default;
Verdict::~Verdict() = default;  // a running analysis is waited for: it holds only its own copy
Verdict::Verdict(Verdict&&) noexcept = default;
Verdict& Verdict::operator=(Verdict&&) noexcept = default;

// Stays true after the thread has finished, until collect takes the result.
bool Verdict::analysing() const {
    return worker_ != nullptr;
}

void Verdict::take(Result&& r) {
    result_ = std::move(r);
    valid_ = true;
}

void Verdict::update(const Model& model, bool force) {
    // Without valid_, a model at revision 0 would match the empty result and never be analysed.
    if (result_.revision == model.revision() && valid_) return;
    const check::Grid& g = model.grid();
    if (!force && !analysedAtOnce(g)) return;
    take(analyse(g, model.revision()));
}

void Verdict::updateInBackground(const Model& model) {
    if (!stale(model) || worker_ != nullptr) return;
#if LABYRINTH_EDIT_THREADS
    worker_ = std::make_unique<Worker>();
    Worker* worker = worker_.get();
    // The grid is copied on the calling thread before the constructor returns, so later edits
    // cannot reach it. The lambda holds the heap Worker, not this, so a moved Verdict leaves its
    // pointer good.
    worker->thread = std::jthread(
        [worker](check::Grid grid, std::uint64_t revision) {
            worker->result = analyse(grid, revision);
            worker->finished.store(true, std::memory_order_release);
        },
        model.grid(), model.revision());
#else
    update(model, true);
#endif
}

bool Verdict::collect() {
    if (worker_ == nullptr || !worker_->finished.load(std::memory_order_acquire)) return false;
#if LABYRINTH_EDIT_THREADS
    worker_->thread.join();
#endif
    Result result = std::move(worker_->result);
    // Freed before the age check, so that a dropped result also makes room for the next analysis.
    // For example, a worker started at revision 7 is dropped if a forced update has since stored
    // 9.
    worker_.reset();
    // Revisions only grow: an analysis done since, on the editor's side, is newer.
    if (valid_ && result.revision < result_.revision) return false;
    take(std::move(result));
    return true;
}

namespace {

Verdict::Result analyse(const check::Grid& g, std::uint64_t revision) {
    Verdict::Result r;
    r.revision = revision;
    r.width = g.width;
    r.path.assign(g.types.size(), 0);
    if (g.types.empty()) {
        r.findings.push_back({true, "the level has no cells: give it a size with r"});
        return r;
    }
    const check::Judgement j = check::judge(g);
    r.play = j.play;
    if (j.start == check::StartFault::OutsideGrid)
        r.findings.push_back({false, "the start square lies outside the grid"});
    else if (j.start == check::StartFault::OnWall)
        r.findings.push_back({false, "the start square is a wall"});
    if (j.outcome == check::Outcome::NoExit)
        r.findings.push_back({true, "no exit (tile 4): the level cannot be finished"});
    else if (j.outcome == check::Outcome::NoWay)
        r.findings.push_back(
            {true, "no exit can be reached from the start: walls close every way"});
    else if (j.outcome == check::Outcome::NotAlive)
        r.findings.push_back({true, "the exit cannot be reached alive with 100 hit points"});
    if (j.playerMarks > 0)
        r.findings.push_back({false, "a second player mark (code 5) draws another player glyph"});
    if (j.finishable()) {
        r.route = check::bestRoute(g, check::kMaxHp);
        // The second search, from the least hit points, runs only where it could use a medkit that
        // the route from full health leaves aside.
        if (r.play.exact && r.route.medkits == 0 && r.play.medkits > 0 &&
            r.play.leastHp < check::kMaxHp)
            r.leastTakesMedkit = check::bestRoute(g, r.play.leastHp).medkits > 0;
        // The start may lie outside the grid, so squares without a cell are skipped.
        for (const check::Square& s : r.route.squares)
            if (g.inside(s.x, s.y)) r.path[static_cast<std::size_t>(s.y) * g.width + s.x] = 1;
    }
    return r;
}

}  // namespace

std::string Verdict::summary() const {
    const check::Playability& play = result_.play;
    const check::Route& route = result_.route;
    if (!play.reachable || play.leastHp > check::kMaxHp || !route.found) return "not playable";
    std::string out = "needs " + std::to_string(play.leastHp) + " hp";
    if (!play.exact) out += " (at most " + std::to_string(play.leastHpUpper) + ")";
    // So few hit points get through only by a medkit; from a full 100 the best path leaves it.
    if (result_.leastTakesMedkit)
        return out + " via a medkit; best path skips it: " + plural(route.steps, "step", "steps") +
               ", " + plural(route.flames, "flame", "flames") + ", " +
               std::to_string(route.hpAtExit) + " hp left";
    out += "; best path " + plural(route.steps, "step", "steps") + ", " +
           plural(route.flames, "flame", "flames") + ", " +
           plural(route.medkits, "medkit", "medkits") + ", " + std::to_string(route.hpAtExit) +
           " hp left";
    return out;
}

// Flags are row-major: at width 6, (2, 1) is index 8. Before the first analysis path is empty, so
// the answer is false.
bool Verdict::onPath(std::int32_t x, std::int32_t y) const {
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(result_.width) + x;
    return i < result_.path.size() && result_.path[i] != 0;
}

}  // namespace edit
