/*
 * Writes a level grid as text, one character a square, and parses such text back into a grid. Both
 * directions ask planTile which characters count, and it searches kPlanTiles through the shared
 * glyph table, so writer, reader and error message agree. The start is no tile of its own: the
 * grid keeps its coordinates apart, and S is handled before any tile lookup. planOf always returns
 * a text and collects in notes what was lost, while readPlan stops at the first mistake and gives
 * its place.
 */
#include "plan.h"

#include "level/level.h"
#include "level/tile_table.h"
#include "text_util.h"
#include "tile_glyphs.h"

namespace check {

namespace {

// Counted in bytes, so a letter that takes two bytes in UTF-8 uses up two.
constexpr std::size_t kCaptionLimit = kCaptionFieldSize - 1;

// The characters a plan is written in: "# . ^ = E + S".
std::string planCharacters() {
    std::string out;
    // The inner += returns the string itself, which lets the space be appended in the same
    // statement; S follows the last space.
    for (const std::int32_t t : kPlanTiles) (out += tools::planGlyph(t).c) += ' ';
    return out + tools::kStartGlyph.c;
}

}  // namespace

// type is written only on a match. S is not looked up here, so callers test for the start glyph
// first.
bool planTile(char c, std::int32_t& type) {
    for (std::int32_t t : kPlanTiles)
        if (tools::planGlyph(t).c == c) {
            type = t;
            return true;
        }
    return false;
}

std::string planOf(const Grid& g, std::string_view caption, std::vector<std::string>& notes) {
    std::string out;
    if (!caption.empty()) {
        const std::string shown = escaped(caption, false);
        // A difference means something was escaped. readPlan does not undo escapes, so such a
        // caption comes back as the escape text.
        if (shown != caption)
            notes.push_back(
                "the caption holds bytes a terminal could take for controls: the "
                "plan shows them escaped");
        out += "\"" + shown + "\"\n";
    }
    if (g.types.empty()) {
        notes.push_back("the level has no cells: the plan has no rows");
        return out;
    }
    // Counts every square without a plan character, though only the first eight get a note of
    // their own: 11 such squares give eight notes and one saying "3 more".
    int odd = 0;
    for (std::int32_t y = 0; y < g.height; ++y) {
        for (std::int32_t x = 0; x < g.width; ++x) {
            const std::int32_t type = g.type(x, y);
            std::int32_t known = 0;
            const char c = tools::planGlyph(type).c;
            // Comes before the tile lookup, so S covers whatever the square holds; a tile other
            // than floor is lost and gets a note.
            if (x == g.startX && y == g.startY) {
                if (type != Floor)
                    notes.push_back("the start square " + coordinates(x, y) + " holds tile code " +
                                    std::to_string(type) + ": the plan's S reads back as floor");
                out += tools::kStartGlyph.c;
            } else if (planTile(c, known)) {
                out += c;
            } else {
                if (++odd <= 8)
                    notes.push_back("tile code " + std::to_string(type) + " at " +
                                    coordinates(x, y) + " has no plan character: shown as " +
                                    std::string(1, c));
                out += c;
            }
        }
        out += '\n';
    }
    if (odd > 8)
        notes.push_back(std::to_string(odd - 8) + " more squares without a plan character");
    // The loop never met such a start. readPlan refuses the resulting text, as it has no S.
    if (!g.inside(g.startX, g.startY))
        notes.push_back("the start square " + coordinates(g.startX, g.startY) +
                        " lies outside the grid: the plan has no S");
    return out;
}

PlanRead readPlan(std::string_view text, std::int32_t maxSide, std::int64_t maxCells) {
    PlanRead r;
    // Fills in the result and returns a copy, so each check can end with "return fail(...)".
    // Caption and grid may be partly filled by then; only ok says whether they can be used.
    auto fail = [&](int line, int column, std::string why) {
        r.ok = false;
        r.line = line;
        r.column = column;
        r.error = std::move(why);
        return r;
    };
    std::vector<std::string_view> lines;
    // A final newline adds no empty line: in "#S#\n" the break is at 3, at becomes 4, the size,
    // and the loop ends.
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        at = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // Index of the first row, 1 after a caption and otherwise 0; line numbers in errors are this
    // plus the row plus 1.
    std::size_t first = 0;
    if (!lines.empty() && !lines[0].empty() && lines[0][0] == '"') {
        std::string_view caption = lines[0].substr(1);
        if (!caption.empty() && caption.back() == '"') caption.remove_suffix(1);
        // The opening quote is column 1, so caption[i] stands in column i + 2, and the first byte
        // too many in kCaptionLimit + 2.
        if (caption.size() > kCaptionLimit)
            return fail(1, static_cast<int>(kCaptionLimit) + 2,
                        "the caption has " + std::to_string(caption.size()) +
                            " characters: the game shows " + std::to_string(kCaptionLimit));
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and
        // accented letters would pass for control characters.
        for (std::size_t i = 0; i < caption.size(); ++i)
            if (static_cast<unsigned char>(caption[i]) < 0x20 || caption[i] == 0x7F)
                return fail(1, static_cast<int>(i) + 2, "a control character in the caption");
        r.caption = std::string(caption);
        first = 1;
    }
    if (first >= lines.size()) return fail(static_cast<int>(first) + 1, 0, "the plan has no rows");
    const std::size_t rows = lines.size() - first;
    const std::size_t width = lines[first].size();
    if (width == 0) return fail(static_cast<int>(first) + 1, 1, "an empty row");
    // Both sides are bounded before the product is formed and before the casts to 32 bits, so
    // neither can overflow.
    if (width > static_cast<std::size_t>(maxSide))
        return fail(
            static_cast<int>(first) + 1, maxSide + 1,
            "a row of " + std::to_string(width) + " squares: at most " + std::to_string(maxSide));
    if (rows > static_cast<std::size_t>(maxSide))
        return fail(static_cast<int>(first) + maxSide + 1, 1,
                    std::to_string(rows) + " rows: at most " + std::to_string(maxSide));
    if (static_cast<std::int64_t>(width) * static_cast<std::int64_t>(rows) > maxCells)
        return fail(0, 0,
                    std::to_string(width) + " x " + std::to_string(rows) + " squares: at most " +
                        std::to_string(maxCells));
    r.grid.width = static_cast<std::int32_t>(width);
    r.grid.height = static_cast<std::int32_t>(rows);
    r.grid.types.reserve(width * rows);
    bool started = false;
    for (std::size_t y = 0; y < rows; ++y) {
        const std::string_view row = lines[first + y];
        const int lineNumber = static_cast<int>(first + y) + 1;
        // The column is one past the shorter row: against a first row of 5, a row of 3 gives
        // column 4 and a row of 7 gives column 6.
        if (row.size() != width)
            return fail(lineNumber, static_cast<int>(std::min(row.size(), width)) + 1,
                        "this row has " + std::to_string(row.size()) + " squares, the first " +
                            std::to_string(width));
        for (std::size_t x = 0; x < width; ++x) {
            // Stays Floor for S, which is how the start square gets its tile.
            std::int32_t type = Floor;
            if (row[x] == tools::kStartGlyph.c) {
                if (started)
                    return fail(lineNumber, static_cast<int>(x) + 1,
                                "a second start square: the level has one");
                started = true;
                r.grid.startX = static_cast<std::int32_t>(x);
                r.grid.startY = static_cast<std::int32_t>(y);
            } else if (!planTile(row[x], type)) {
                // Appended, as coordinates() is (text_util.cpp says why).
                std::string why = "'";
                why += escaped(row.substr(x, 1));
                why += "' is no plan character (";
                why += planCharacters();
                why += ')';
                return fail(lineNumber, static_cast<int>(x) + 1, why);
            }
            // Appended row by row, so the square (x, y) lands at y * width + x, the index printMap
            // uses too.
            r.grid.types.push_back(type);
        }
    }
    // Known only once all rows are read, hence no line or column.
    if (!started) return fail(0, 0, "no start square: one S marks it");
    r.ok = true;
    return r;
}

}  // namespace check
