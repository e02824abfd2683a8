// The level being edited: its grid, start square and caption as the game reads them, the file's
// line ends, and the history of every change, so that each one can be undone and redone.
//
// The model is plain data: the editor's keys and the tests drive it the same way, and nothing
// here draws or touches a file.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "level/level.h"
#include "playability.h"

namespace edit {

// The caption as the game cuts it: at most 58 characters.
inline constexpr std::size_t kCaptionLimit = kCaptionFieldSize - 1;
// The history keeps at most this many bytes; beyond, the oldest steps are dropped.
inline constexpr std::size_t kHistoryBudget = std::size_t{64} << 20;

// Width and height are read from fields of at most four characters.
inline constexpr std::int32_t kMaxSide = 9999;
// The most cells the editor holds: the checker's limit for a level it can check.
inline constexpr std::int64_t kMaxCells = check::kMaxCheckedCells;

// A fresh level: a room walled round, the start at (1, 1) and an exit at (14, 6).
inline constexpr std::int32_t kNewWidth = 16;
inline constexpr std::int32_t kNewHeight = 8;

struct Rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    static Rect spanning(check::Square a, check::Square b);
    std::int32_t width() const { return right - left + 1; }
    std::int32_t height() const { return bottom - top + 1; }
};

// Tiles copied from a rectangle, to paste elsewhere.
struct Clip {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::int32_t> types;
    bool empty() const { return types.empty(); }
};

// The copy turned about: its types row by row again, the size swapped by a quarter turn.
Clip mirroredLeftRight(const Clip& clip);
Clip mirroredTopBottom(const Clip& clip);
Clip turnedClockwise(const Clip& clip);

// Tells one model's cells from another's: every model made, copied or moved into gets a new one,
// so that a block's revision (Model::blockRevision) is only ever compared within one model.
class ModelOrigin {
public:
    ModelOrigin() : value_(next()) {}
    ModelOrigin(const ModelOrigin&) : value_(next()) {}
    ModelOrigin& operator=(const ModelOrigin&) {
        value_ = next();
        return *this;
    }
    std::uint64_t value() const { return value_; }

private:
    static std::uint64_t next();
    std::uint64_t value_;
};

class Model {
public:
    Model() = default;
    explicit Model(check::Grid grid, std::string caption = {});
    // A room of the given size walled round, start at (1, 1), exit two squares in from the
    // bottom right corner (at (14, 6) for the usual 16 × 8).
    static Model fresh(std::int32_t width, std::int32_t height);

    const check::Grid& grid() const { return grid_; }
    const std::string& caption() const { return caption_; }
    std::int32_t width() const { return grid_.width; }
    std::int32_t height() const { return grid_.height; }
    bool hasCells() const { return !grid_.types.empty(); }
    bool inside(std::int32_t x, std::int32_t y) const { return hasCells() && grid_.inside(x, y); }
    std::int32_t type(std::int32_t x, std::int32_t y) const { return grid_.type(x, y); }
    check::Square start() const { return {grid_.startX, grid_.startY}; }
    // Whether the file can hold a start square and a caption: with a height of 0 or less, or a
    // width below -1, the map's field has no room, its read fails, and the game reads both empty.
    bool holdsCaption() const { return (std::int64_t{grid_.width} + 1) * grid_.height > 0; }

    // Counts every change, undo and redo included: what the verdict is computed for.
    std::uint64_t revision() const { return revision_; }
    // Whether the level differs from the one last saved (or opened): undoing back to it counts
    // as unmodified.
    bool modified() const { return state() != savedState_; }
    void markSaved() { savedState_ = state(); }
    // The level as opened is not what the file holds (a normalised or restored level).
    void markUnsaved() { savedState_ = ~std::uint64_t{0}; }

    // Edits. Each is one step of the history; one that changes nothing records nothing and
    // returns false.
    bool set(std::int32_t x, std::int32_t y, std::int32_t type);
    bool fill(Rect r, std::int32_t type);
    bool outline(Rect r, std::int32_t type);
    // The region of like tiles around (x, y), through the four neighbours.
    bool floodFill(std::int32_t x, std::int32_t y, std::int32_t type);
    bool paste(const Clip& clip, std::int32_t x, std::int32_t y);
    bool setStart(std::int32_t x, std::int32_t y);
    // Cut to the first 58 characters, as the game would read them. Refused when the file could not
    // hold it (holdsCaption).
    bool setCaption(std::string caption);
    // New size anchored at the top left: kept tiles stay, new ones are floor. False when the
    // size is refused (below 1, above 9999, more than the cells the editor holds).
    bool resize(std::int32_t width, std::int32_t height);

    Clip copy(Rect r) const;

    // Strokes: the edits between begin and end (a drag of the draw mode, a mouse drag) are one
    // step of the history.
    void beginStroke();
    void endStroke();

    bool canUndo() const { return undone_ < history_.size(); }
    bool canRedo() const { return undone_ > 0; }
    // Returns the square the undone or redone step was about, to put the cursor there.
    bool undo(check::Square* where = nullptr);
    bool redo(check::Square* where = nullptr);
    std::size_t historySize() const { return history_.size(); }
    // What the history holds, in bytes, and how many of its oldest steps were dropped to keep
    // it within the budget (since the last call of takeDropped).
    std::size_t historyBytes() const { return historyBytes_; }
    std::size_t takeDropped() { return std::exchange(dropped_, 0); }
    void setHistoryBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t historyBudget() const { return budget_; }

    // The cells in row-major order, for writing them a block at a time (the recovery image).
    const std::int32_t* cells() const { return grid_.types.data(); }
    // The cells in blocks of kBlockCells (row-major, the last one shorter), each with the
    // revision at which one of its cells last changed: what changed since an earlier look at
    // the same origin, without comparing the cells.
    static constexpr std::size_t kBlockCells = std::size_t{1} << 14;
    std::size_t blockCount() const { return blockRevisions_.size(); }
    std::uint64_t blockRevision(std::size_t block) const { return blockRevisions_[block]; }
    std::uint64_t origin() const { return origin_.value(); }

private:
    // A step is what it changed: runs of neighbouring cells (in row-major order) that held one
    // type before and hold one type after, and for a resize the cells it cut off.
    struct Run {
        std::uint32_t index, length;
        std::int32_t before, after;
    };
    // Cells a step changed, in the order it changed them: neighbours that held one type come
    // as one touch, so that a fill of millions of cells keeps a touch a row.
    struct Touch {
        std::uint32_t index, length;
        std::int32_t before;
    };
    struct Step {
        std::vector<Run> runs;
        // A resize keeps the sizes and only the cells it cut off, row by row: the kept cells
        // are in the grid, and the new ones are floor.
        bool resized = false;
        std::int32_t widthBefore = 0, heightBefore = 0, widthAfter = 0, heightAfter = 0;
        std::vector<std::int32_t> removed;
        check::Square startBefore, startAfter;
        std::string captionBefore, captionAfter;
        check::Square where;
        std::uint64_t id = 0;
    };

    std::int32_t& at(std::int32_t x, std::int32_t y);
    void record(std::int32_t x, std::int32_t y, std::int32_t type);
    void openStep(check::Square where);
    bool closeStep();
    void apply(const Step& step, bool forward);
    void addRun(std::uint32_t index, std::int32_t before, std::int32_t after);
    void runsFromTouches();
    static std::size_t bytesOf(const Step& step);
    void keepWithinBudget();
    void applyResize(const Step& step, bool forward);
    void changedCells(std::size_t index, std::size_t length);
    void changedAllCells();
    std::uint64_t state() const;

    check::Grid grid_;
    std::string caption_;
    std::deque<Step> history_;  // oldest first; the last `undone_` are undone
    std::size_t undone_ = 0;
    Step pending_;
    std::vector<Touch> touched_;  // the open step's changes, made into runs when it closes
    bool stepOpen_ = false;
    int strokeDepth_ = 0;
    std::uint64_t revision_ = 0;
    std::uint64_t nextId_ = 1;
    std::uint64_t savedState_ = 0;
    std::uint64_t baseState_ = 0;  // the state with every kept step undone
    std::size_t historyBytes_ = 0;
    std::size_t budget_ = kHistoryBudget;
    std::size_t dropped_ = 0;
    std::vector<std::uint64_t> blockRevisions_;
    ModelOrigin origin_;
};

}  // namespace edit
