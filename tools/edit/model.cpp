/*
 * Changes a level's cells, start square and caption, and keeps a history of steps for undo and
 * redo. An edit opens a step and closes it when done; cell edits other than a resize write through
 * record, which logs the old types as touches, and closing turns the touches into the runs of a
 * history entry. Inside a stroke the closing waits for the outermost endStroke, so that its edits
 * share one step. A step holds differences only, so undo and redo must apply steps strictly in
 * order. Cell changes raise revision_ before they stamp the blocks they touch.
 */
#include "model.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "level/tile.h"

namespace edit {

// The two corners may come in any order: (5, 2) and (3, 7) give left 3, top 2, right 5, bottom 7,
// all inclusive.
Rect Rect::spanning(check::Square a, check::Square b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

namespace {

// A clip of the given size whose cell (x, y) is from(x, y) of the original.
template <typename From>
Clip remapped(std::int32_t width, std::int32_t height, From from) {
    // Cells are pushed row by row, x fastest, which is the layout cellOf indexes. A size of 0
    // never calls from and gives an empty clip.
    Clip out;
    out.width = width;
    out.height = height;
    out.types.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) out.types.push_back(from(x, y));
    return out;
}

// No bounds check: x and y must lie in the clip, and types must hold width × height cells.
std::int32_t cellOf(const Clip& c, std::int32_t x, std::int32_t y) {
    return c.types[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) +
                   static_cast<std::size_t>(x)];
}

}  // namespace

Clip mirroredLeftRight(const Clip& c) {
    return remapped(c.width, c.height,
                    [&](std::int32_t x, std::int32_t y) { return cellOf(c, c.width - 1 - x, y); });
}

Clip mirroredTopBottom(const Clip& c) {
    return remapped(c.width, c.height,
                    [&](std::int32_t x, std::int32_t y) { return cellOf(c, x, c.height - 1 - y); });
}

// A clip of 3 × 2 with rows a b c and d e f becomes 2 × 3 with rows d a, e b and f c: the new (0,
// 0) reads the old (0, 1).
Clip turnedClockwise(const Clip& c) {
    // The old bottom row becomes the new left column.
    return remapped(c.height, c.width,
                    [&](std::int32_t x, std::int32_t y) { return cellOf(c, y, c.height - 1 - x); });
}

// One counter for the whole program, atomic so that models made on different threads still get
// different values. The first value is 1; 0 is never handed out.
std::uint64_t ModelOrigin::next() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

Model::Model(check::Grid grid, std::string caption)
    : grid_(std::move(grid)), caption_(std::move(caption)) {
    if (caption_.size() > kCaptionLimit) caption_.resize(kCaptionLimit);
    changedAllCells();
}

// Stamps every block the cells reach with the current revision_, so the caller raises revision_
// first. Cells 16383 and 16384 (index 16383, length 2) lie in blocks 0 and 1. A length of 0 must
// leave early, as index + length - 1 would wrap round at index 0.
void Model::changedCells(std::size_t index, std::size_t length) {
    if (length == 0) return;
    for (std::size_t b = index / kBlockCells; b <= (index + length - 1) / kBlockCells; ++b)
        blockRevisions_[b] = revision_;
}

// Also sets the number of blocks, rounded up: 20000 cells need 2 blocks, no cells need none. It
// must run whenever the grid's size changes, or changedCells would index past the end.
void Model::changedAllCells() {
    blockRevisions_.assign((grid_.types.size() + kBlockCells - 1) / kBlockCells, revision_);
}

Model Model::fresh(std::int32_t width, std::int32_t height) {
    check::Grid grid;
    grid.width = width;
    grid.height = height;
    grid.types.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Floor);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                grid.types[static_cast<std::size_t>(y) * width + x] = Wall;
    grid.startX = std::min(1, width - 1);
    grid.startY = std::min(1, height - 1);
    // In a room as small as 3 × 3 the exit would fall on the start at (1, 1); then no exit is
    // placed.
    const std::int32_t exitX = std::max(0, width - 2), exitY = std::max(0, height - 2);
    if (exitX != grid.startX || exitY != grid.startY)
        grid.types[static_cast<std::size_t>(exitY) * width + exitX] = Exit;
    return Model(std::move(grid));
}

std::int32_t& Model::at(std::int32_t x, std::int32_t y) {
    return grid_.types[static_cast<std::size_t>(y) * static_cast<std::size_t>(grid_.width) +
                       static_cast<std::size_t>(x)];
}

// The id of the newest step still applied, or baseState_ when none is. With three steps and one
// undone it is the id at index 1. Comparing ids lets modified() tell that undo has come back to
// the saved level.
std::uint64_t Model::state() const {
    return undone_ < history_.size() ? history_[history_.size() - 1 - undone_].id : baseState_;
}

// Within a stroke only the first edit opens the step, so the step keeps that edit's square and the
// start and caption from before the whole stroke.
void Model::openStep(check::Square where) {
    if (stepOpen_) return;
    pending_ = Step{};
    pending_.where = where;
    pending_.startBefore = pending_.startAfter = start();
    pending_.captionBefore = pending_.captionAfter = caption_;
    stepOpen_ = true;
}

// Expects cells in rising index order. A cell that ended as it began is left out. Cells 10 and 11
// going from 0 to 1 and cell 12 from 2 to 1 give two runs, of length 2 and 1.
void Model::addRun(std::uint32_t index, std::int32_t before, std::int32_t after) {
    if (after == before) return;
    if (!pending_.runs.empty()) {
        Run& last = pending_.runs.back();
        if (last.index + last.length == index && last.before == before && last.after == after) {
            ++last.length;
            return;
        }
    }
    pending_.runs.push_back({index, 1, before, after});
}

// The changes as runs: each cell once, with the type it had before the step's first change and
// the one it holds now.
void Model::runsFromTouches() {
    std::vector<Touch> sorted = touched_;
    const auto byIndex = [](const Touch& a, const Touch& b) { return a.index < b.index; };
    std::stable_sort(sorted.begin(), sorted.end(), byIndex);
    bool overlap = false;
    // Sorted by index, touches overlap somewhere only if two neighbours do, so one pass finds it.
    // A plain fill has no overlap and is spared the split into single cells.
    for (std::size_t i = 1; i < sorted.size() && !overlap; ++i)
        overlap = sorted[i].index < sorted[i - 1].index + sorted[i - 1].length;
    if (overlap) {
        // A cell set twice (a stroke): one touch a cell in the order made, so that the first
        // touch of each cell holds its type before the step.
        sorted.clear();
        for (const Touch& t : touched_)
            for (std::uint32_t k = 0; k < t.length; ++k)
                sorted.push_back({t.index + k, 1, t.before});
        std::stable_sort(sorted.begin(), sorted.end(), byIndex);
    }
    // Of touches with the same index only the first counts, which the stable sort keeps the
    // earliest. A cell drawn from 0 to 1 and then to 2 leaves touches with 0 and 1 before, and
    // makes one run from 0 to 2.
    for (std::size_t i = 0; i < sorted.size();) {
        const Touch t = sorted[i];
        while (i < sorted.size() && sorted[i].index == t.index) ++i;
        for (std::uint32_t k = 0; k < t.length; ++k)
            addRun(t.index + k, t.before, grid_.types[t.index + k]);
    }
    touched_.clear();
    touched_.shrink_to_fit();
    pending_.runs.shrink_to_fit();
}

// Returns true only when a step went into the history. While a stroke is open it returns false and
// leaves the step open for later edits.
bool Model::closeStep() {
    if (!stepOpen_ || strokeDepth_ > 0) return false;
    stepOpen_ = false;
    runsFromTouches();
    const bool changed = !pending_.runs.empty() || pending_.resized ||
                         pending_.startBefore != pending_.startAfter ||
                         pending_.captionBefore != pending_.captionAfter;
    if (!changed) return false;
    // A new change ends the redo branch.
    for (; undone_ > 0; --undone_) {
        historyBytes_ -= bytesOf(history_.back());
        history_.pop_back();
    }
    // Ids are never reused, even after a redo branch is dropped, so a saved state that was in that
    // branch cannot be mistaken for a new step.
    pending_.id = nextId_++;
    historyBytes_ += bytesOf(pending_);
    history_.push_back(std::move(pending_));
    pending_ = Step{};
    keepWithinBudget();
    return true;
}

// Counts capacities, not sizes, since that is the memory held. A step must give the same figure
// when it is added and when it is removed, or historyBytes_ would drift; steps in the history are
// therefore not altered.
std::size_t Model::bytesOf(const Step& step) {
    return sizeof(Step) + step.runs.capacity() * sizeof(Run) + step.captionBefore.capacity() +
           step.captionAfter.capacity() +
           step.removed.capacity() * sizeof(std::int32_t);
}

void Model::keepWithinBudget() {
    // The newest step stays, whatever it costs: it is the one the author expects to undo.
    std::size_t drop = 0;
    while (historyBytes_ > budget_ && drop + 1 < history_.size() - undone_)
        historyBytes_ -= bytesOf(history_[drop++]);
    if (drop == 0) return;
    // With every kept step undone the level now stands where the last dropped step left it. If
    // steps 1 and 2 of three are dropped, undoing step 3 leads to state 2, which is unmodified if
    // that was the one saved.
    baseState_ = history_[drop - 1].id;
    // From the front of a deque: each dropped step costs the same however long the history is.
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop));
    dropped_ += drop;
}

// The one place where single cells are written; x and y must be inside and a step open. A cell
// that already holds the type is passed over without a touch or a new revision.
void Model::record(std::int32_t x, std::int32_t y, std::int32_t type) {
    std::int32_t& cell = at(x, y);
    if (cell == type) return;
    // Copied before the write, because cell is a reference into the grid.
    const std::int32_t before = cell;
    const auto index = static_cast<std::uint32_t>(static_cast<std::size_t>(y) *
                                                      static_cast<std::size_t>(grid_.width) +
                                                  static_cast<std::size_t>(x));
    cell = type;
    ++revision_;
    changedCells(index, 1);
    // Neighbours written left to right grow one touch as long as they held the same type; the type
    // written need not be noted, as runsFromTouches reads it from the grid.
    if (!touched_.empty()) {
        Touch& last = touched_.back();
        if (last.index + last.length == index && last.before == before) {
            ++last.length;
            return;
        }
    }
    touched_.push_back({index, 1, before});
}

void Model::beginStroke() {
    ++strokeDepth_;
}

// Strokes may nest: only the end that brings the depth to 0 closes the step. An end without a
// begin is ignored, and a stroke without edits has no step to close.
void Model::endStroke() {
    if (strokeDepth_ > 0 && --strokeDepth_ == 0) closeStep();
}

bool Model::set(std::int32_t x, std::int32_t y, std::int32_t type) {
    if (!inside(x, y)) return false;
    openStep({x, y});
    // Compared before the write, since closeStep returns false inside a stroke even when the cell
    // changes.
    const bool changed = at(x, y) != type;
    record(x, y, type);
    closeStep();
    return changed;
}

namespace {

// A rectangle wholly outside comes back with right < left or bottom < top: columns 12 to 15 on a
// grid 10 wide give left 12, right 9. Loops over it do nothing.
Rect clipTo(Rect r, const check::Grid& g) {
    return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, g.width - 1),
            std::min(r.bottom, g.height - 1)};
}

}  // namespace

bool Model::fill(Rect r, std::int32_t type) {
    if (!hasCells()) return false;
    r = clipTo(r, grid_);
    openStep({r.left, r.top});
    for (std::int32_t y = r.top; y <= r.bottom; ++y)
        for (std::int32_t x = r.left; x <= r.right; ++x) record(x, y, type);
    return closeStep();
}

// Edges are tested against the rectangle as given, not as clipped: with a left edge at -2 no line
// is drawn down column 0.
bool Model::outline(Rect r, std::int32_t type) {
    if (!hasCells()) return false;
    const Rect inner = clipTo(r, grid_);
    openStep({inner.left, inner.top});
    for (std::int32_t y = inner.top; y <= inner.bottom; ++y)
        for (std::int32_t x = inner.left; x <= inner.right; ++x)
            if (x == r.left || x == r.right || y == r.top || y == r.bottom) record(x, y, type);
    return closeStep();
}

bool Model::floodFill(std::int32_t x, std::int32_t y, std::int32_t type) {
    if (!inside(x, y)) return false;
    const std::int32_t like = at(x, y);
    // Needed for the loop to end: filled cells must stop matching like, or they would be seeded
    // again for ever.
    if (like == type) return false;
    openStep({x, y});
    // Row by row: each seed fills the run of like tiles through it, left to right, and seeds the
    // runs of like tiles above and below it. An explicit stack of seeds, a few a run: a region
    // can hold millions of cells.
    std::vector<check::Square> seeds{{x, y}};
    while (!seeds.empty()) {
        const check::Square s = seeds.back();
        seeds.pop_back();
        // Another seed's run may have filled this cell since it was pushed.
        if (at(s.x, s.y) != like) continue;
        std::int32_t left = s.x, right = s.x;
        while (left > 0 && at(left - 1, s.y) == like) --left;
        while (right + 1 < grid_.width && at(right + 1, s.y) == like) ++right;
        for (std::int32_t cx = left; cx <= right; ++cx) record(cx, s.y, type);
        for (const std::int32_t ny : {s.y - 1, s.y + 1}) {
            if (ny < 0 || ny >= grid_.height) continue;
            // One seed for each run of like tiles, at its first cell: like, like, other, like
            // gives seeds at the first and fourth. The run is widened beyond left and right when
            // its seed is popped.
            bool inRun = false;
            for (std::int32_t cx = left; cx <= right; ++cx) {
                const bool isLike = at(cx, ny) == like;
                if (isLike && !inRun) seeds.push_back({cx, ny});
                inRun = isLike;
            }
        }
    }
    return closeStep();
}

Clip Model::copy(Rect r) const {
    Clip clip;
    if (!hasCells()) return clip;
    r = clipTo(r, grid_);
    if (r.right < r.left || r.bottom < r.top) return clip;
    clip.width = r.width();
    clip.height = r.height();
    clip.types.reserve(static_cast<std::size_t>(clip.width) * clip.height);
    for (std::int32_t y = r.top; y <= r.bottom; ++y)
        for (std::int32_t x = r.left; x <= r.right; ++x) clip.types.push_back(grid_.type(x, y));
    return clip;
}

// The clip's top left cell goes to (x, y), which must be inside; what reaches past the right or
// bottom edge is cut off.
bool Model::paste(const Clip& clip, std::int32_t x, std::int32_t y) {
    if (clip.empty() || !inside(x, y)) return false;
    openStep({x, y});
    for (std::int32_t cy = 0; cy < clip.height && y + cy < grid_.height; ++cy)
        for (std::int32_t cx = 0; cx < clip.width && x + cx < grid_.width; ++cx)
            record(x + cx, y + cy, clip.types[static_cast<std::size_t>(cy) * clip.width + cx]);
    return closeStep();
}

bool Model::setStart(std::int32_t x, std::int32_t y) {
    if (!inside(x, y)) return false;
    openStep({x, y});
    // The start is no cell, so the revision rises but no block is stamped.
    if (grid_.startX != x || grid_.startY != y) ++revision_;
    grid_.startX = x;
    grid_.startY = y;
    pending_.startAfter = {x, y};
    return closeStep();
}

bool Model::setCaption(std::string caption) {
    if (!holdsCaption()) return false;
    if (caption.size() > kCaptionLimit) caption.resize(kCaptionLimit);
    // The game's caption ends at a zero byte and never holds a line end.
    caption = caption.substr(0, caption.find_first_of(std::string("\0\n", 2)));
    // A caption has no square of its own, so undo and redo report the start square.
    openStep(start());
    if (caption != caption_) ++revision_;
    caption_ = caption;
    pending_.captionAfter = caption_;
    return closeStep();
}

bool Model::resize(std::int32_t width, std::int32_t height) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        std::int64_t{width} * height > kMaxCells)
        return false;
    if (width == grid_.width && height == grid_.height) return false;
    // Touches of an open stroke are indexed by the present width, and apply takes a step either as
    // a resize or as runs, so the two cannot share a step.
    if (strokeDepth_ > 0) return false;
    openStep({0, 0});
    pending_.resized = true;
    pending_.widthBefore = grid_.width;
    pending_.heightBefore = grid_.height;
    pending_.widthAfter = width;
    pending_.heightAfter = height;
    // Must run before applyResize, which discards these cells. Going from 4 × 2 to 3 × 3 keeps (3,
    // 0) and (3, 1), in that order.
    for (std::int32_t y = 0; y < grid_.height; ++y)
        for (std::int32_t x = 0; x < grid_.width; ++x)
            if (x >= width || y >= height) pending_.removed.push_back(grid_.type(x, y));
    applyResize(pending_, true);
    return closeStep();
}

// Builds the other size from the present grid, so grid_ keeps its old sizes until every kept cell
// is read. Going back, cells outside the present grid are taken from step.removed in the same row
// by row order in which resize stored them.
void Model::applyResize(const Step& step, bool forward) {
    const std::int32_t width = forward ? step.widthAfter : step.widthBefore;
    const std::int32_t height = forward ? step.heightAfter : step.heightBefore;
    // A side of 0 or less (a level read so) has no cells, as the game reads it; the sizes stay
    // as read, for the file's map and caption fields depend on them.
    const std::size_t cells =
        width > 0 && height > 0 ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height)
                                : 0;
    std::vector<std::int32_t> next(cells, Floor);
    std::size_t removed = 0;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            std::int32_t& cell = next[static_cast<std::size_t>(y) * width + x];
            if (x < grid_.width && y < grid_.height)
                cell = grid_.type(x, y);
            else if (!forward && removed < step.removed.size())
                cell = step.removed[removed++];
        }
    grid_.width = width;
    grid_.height = height;
    grid_.types = std::move(next);
    ++revision_;
    changedAllCells();
}

// The grid must be in the state just before the step (forward) or just after it (back). Start and
// caption are set from every step, since each holds both, changed or not.
void Model::apply(const Step& step, bool forward) {
    ++revision_;
    if (step.resized) {
        applyResize(step, forward);
    } else {
        for (const Run& r : step.runs) {
            std::fill_n(grid_.types.begin() + r.index, r.length, forward ? r.after : r.before);
            changedCells(r.index, r.length);
        }
    }
    const check::Square s = forward ? step.startAfter : step.startBefore;
    grid_.startX = s.x;
    grid_.startY = s.y;
    caption_ = forward ? step.captionAfter : step.captionBefore;
}

// Refused during a stroke, whose open step is not in the history yet. The step stays in history_
// for redo; only undone_ moves.
bool Model::undo(check::Square* where) {
    if (strokeDepth_ > 0 || !canUndo()) return false;
    const Step& step = history_[history_.size() - 1 - undone_];
    apply(step, false);
    ++undone_;
    if (where != nullptr) *where = step.where;
    return true;
}

bool Model::redo(check::Square* where) {
    if (strokeDepth_ > 0 || !canRedo()) return false;
    // Counted down first, so that the index below names the oldest undone step: with three steps
    // and one undone, index 2.
    --undone_;
    const Step& step = history_[history_.size() - 1 - undone_];
    apply(step, true);
    if (where != nullptr) *where = step.where;
    return true;
}

}  // namespace edit
