// One level file: every field as the game reads it, the grid the game builds from it, and whether
// it can be finished. The map field keeps at most width × height characters, as the game's does.
#include <algorithm>

#include "check.h"
#include "judgement.h"
#include "level/level.h"
#include "level/tile_table.h"
#include "text_util.h"

namespace check {

namespace {

// Built from kTileCount, so the range quoted to the user follows the tile table. Codes start at 0,
// hence the - 1.
const std::string kTileCodes = "(0-" + std::to_string(kTileCount - 1) + ")";

// Takes the fields of one level file from the scanner in the order they are written (width,
// height, map, start column, start row, caption) and reports what is odd about each. Every read
// moves scan_ on, so the reads cannot be swapped or skipped, even when an earlier field is bad.
// Once all are read, run builds the grid and has it judged, and startSquare and playability put
// that one judgement into words. Values are taken over as the game reads them even after an error,
// so one run reports as much as it can.
class LevelChecker {
public:
    // Both references are kept, not owned: the scanner and the report must outlive the checker.
    LevelChecker(FieldScanner& scan, Report& report) : report_(report), scan_(scan) {}

    LevelResult run() {
        LevelResult result;
        // Number fields end at the line end unless another end is given, as for the start column
        // below.
        const Field widthField = scan_.read(kNumberFieldSize);
        const std::int32_t width = size(widthField, "width", "column");
        const Field heightField = scan_.read(kNumberFieldSize);
        const std::int32_t height = size(heightField, "height", "row");
        // Widened before multiplying: 100000 x 100000 is 10,000,000,000, too much for 32 bits.
        // Both signs are tested first, or -3 x -4 would count as 12 cells.
        const std::int64_t cells = width > 0 && height > 0 ? std::int64_t{width} * height : 0;
        // The limit itself still passes: 2000 x 2000 is exactly 4,000,000 cells and is analysed,
        // 2001 x 2000 is not.
        const bool tooLarge = cells > kMaxCheckedCells;
        // The game holds only the cells its map line gives, so it plays a level of any size; the
        // searches here need memory and time by the whole grid.
        if (tooLarge)
            report_.warning(heightField.startAt, "grid not analysed: " + std::to_string(width) +
                                                     " x " + std::to_string(height) + " is over " +
                                                     std::to_string(kMaxCheckedCells) +
                                                     " cells; the game plays it");
        // The room the map field has, one more than the characters that fit: 4 x 3 gives 5 * 3 =
        // 15, so 14 characters at most. Unlike cells this is not held at 0 for bad sizes: width 0
        // with height 3 still leaves room for 3, so map can be called for a level without cells.
        const std::int64_t mapSize = (std::int64_t{width} + 1) * height;
        // What lies beyond the cells is counted, not kept.
        Field mapField = scan_.read(mapSize, '\n', tooLarge ? 0 : cells);
        if (mapSize > 0) map(mapField, width, height, cells, tooLarge);
        if (mapSize <= 0 && !mapField.wasFailed)
            report_.note(mapField.startAt,
                         "the map field has room for nothing: start (0, 0), no caption");

        // The two start numbers share a line, so the column is read up to a blank and the row
        // takes what is left of the line.
        const Field column = scan_.read(kNumberFieldSize, ' ');
        startColumn(column);
        const Field row = scan_.read(kNumberFieldSize);
        number(row, "start row");
        const Field caption = scan_.read(kCaptionFieldSize);
        captionChecks(caption);
        reportLineEnds(scan_, report_);

        // Set whatever was reported: it says the file was read, not that the level is good. The
        // list checker goes by it when it follows a player through the levels.
        result.loaded = true;
        result.tooLarge = tooLarge;
        // The size is kept here for every level. The grid gets its own width and height only
        // further down, so a level that is empty or too large leaves a grid without cells.
        result.width = width;
        result.height = height;
        // Without a zero byte find gives npos, and substr then takes the whole text.
        result.caption = caption.text.substr(0, caption.text.find('\0'));
        result.start = column.startAt;
        Grid& g = result.grid;
        // Converted from the raw text again, as number only reports and hands back no value. An
        // empty field reads as 0, so a start that could not be read becomes (0, 0).
        g.startX = numberField(column.text.c_str());
        g.startY = numberField(row.text.c_str());
        if (cells > 0 && !tooLarge) {
            g.width = width;
            g.height = height;
            build(g, mapField.text);
            // The map text is finished with once the grid is built; after this only the place
            // where the map starts is used.
            mapField.text = {};
            // Needs the finished grid, start square included. The analysis is made once here and
            // shared by the two calls below.
            const Judgement judgement = judge(g);
            startSquare(g, judgement, result.start);
            playability(result, judgement, mapField.startAt);
        }
        return result;
    }

private:
    // The grid the game builds: cells the map line does not reach stay floor.
    static void build(Grid& g, const std::string& map) {
        // Filled with floor over the full size first, so a short map needs no further care: with
        // 10 characters for 4 x 3, cells (2, 2) and (3, 2) stay floor.
        g.types.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height),
                       Floor);
        // Writes one type per character with no check against the end of types. It relies on run
        // having told the scanner to keep no more than cells characters.
        std::transform(map.begin(), map.end(), g.types.begin(), tileTypeOf);
    }

    // The width or height item; returns the value the game takes from it.
    std::int32_t size(const Field& field, const char* item, const char* unit) {
        // Converted before any check, because the caller goes on with this value even when the
        // item is reported as bad.
        const std::int32_t value = numberField(field.text.c_str());
        // Stops here after a finding, so a width without digits is reported once and not a second
        // time for being 0.
        if (!number(field, item)) return value;
        if (value <= 0)
            report_.error(field.startAt, std::string(item) + " " + std::to_string(value) +
                                             ": a level needs at least one " + unit +
                                             "; this one has no cells");
        return value;
    }

    // The checks every number item shares; false when its value is not worth looking at.
    bool number(const Field& field, const char* item) {
        // An earlier read has already failed and been reported; repeating it for every later field
        // would bury the cause.
        if (field.wasFailed) return false;
        if (field.atEnd) {
            report_.error(field.startAt,
                          std::string("the file ends before the ") + item + ": it reads as 0");
            return false;
        }
        // Comes before the test for digits: a field that is too long spoils the fields after it,
        // which matters more than what its kept part holds.
        if (field.tooLong) {
            report_.error(field.endAt, std::string("the ") + item + " has over " +
                                           std::to_string(kNumberFieldSize - 1) +
                                           " characters: it reads as " +
                                           std::to_string(numberField(field.text.c_str())) +
                                           ", the rest as empty");
            return false;
        }
        if (!hasDigits(field.text)) {
            report_.error(field.startAt, std::string("the ") + item + " " + inQuotes(field.text) +
                                             " has no digits: it reads as 0");
            return false;
        }
        return true;
    }

    // Compares the length of the map line with the grid, then looks at each kept character. The
    // length findings exclude each other; for 4 x 3, 10 characters are too few, 12 fit, 13 or 14
    // leave some ignored, and 15 overflow the field.
    void map(const Field& field, std::int32_t width, std::int32_t height, std::int64_t cells,
             bool tooLarge) {
        if (field.wasFailed) return;
        if (field.atEnd) {
            report_.error(field.startAt,
                          "the file ends before the map: every cell is floor, no exit");
            return;
        }
        const std::int64_t length = field.lineLength;
        // An overflowing line is still reported for a level without cells, since it also costs the
        // start and the caption.
        if (cells == 0 && !field.tooLong) return;  // the width already says there are no cells
        if (field.tooLong) {
            report_.error(field.endAt, "the map line has " + std::to_string(length) +
                                           " characters, " +
                                           std::to_string((std::int64_t{width} + 1) * height - 1) +
                                           " at most: start (0, 0), no caption");
        } else if (length < cells) {
            // Here length is below cells, so width is above 0 and the divisions hold. With 10
            // characters for 4 x 3 the floor starts at (10 % 4, 10 / 4) = (2, 2).
            report_.warning(field.along(length),
                            "the map line has " + std::to_string(length) + " of " +
                                std::to_string(cells) + " characters: floor from " +
                                coordinates(length % width, length / width) + " on");
        } else if (length > cells) {
            report_.warning(field.along(cells),
                            "the map line has " + std::to_string(length) + " characters for " +
                                std::to_string(cells) + " cells: the last " +
                                std::to_string(length - cells) + " are ignored");
        }
        // No characters were kept for such a grid, so only the length could be checked.
        if (tooLarge) return;
        int odd = 0;
        int marks = 0;
        // Cells run row by row. The width may be 0 when the line overflowed, but then cells is 0,
        // no text is kept and the loop never gets here to divide by it.
        const auto where = [&](std::int64_t i) { return coordinates(i % width, i / width); };
        const auto used = static_cast<std::int64_t>(field.text.size());
        for (std::int64_t i = 0; i < used; ++i) {
            const char c = field.text[static_cast<std::size_t>(i)];
            const std::int32_t type = tileTypeOf(c);
            // The count goes up for every mark, also past the limit, because the closing note
            // needs the total: 11 marks give 8 warnings and a note of 3 more.
            if (type == PlayerMark && ++marks <= kMaxReportsPerKind)
                report_.warning(field.along(i), "a second player mark (code " +
                                                    std::to_string(PlayerMark) + ") at " +
                                                    where(i) + " draws another player glyph");
            if (!isTile(type) && ++odd <= kMaxReportsPerKind)
                report_.warning(field.along(i), "map character " + inQuotes(std::string(1, c)) +
                                                    " at " + where(i) +
                                                    " is no tile: draws nothing, acts as floor");
        }
        if (odd > kMaxReportsPerKind)
            report_.note(field.startAt, std::to_string(odd - kMaxReportsPerKind) +
                                            " more map characters are no tiles " + kTileCodes);
        if (marks > kMaxReportsPerKind)
            report_.note(field.startAt,
                         std::to_string(marks - kMaxReportsPerKind) + " more second player marks");
    }

    // Since only a blank ends this field, its text can hold a line end, which the other number
    // fields cannot. That case gets its own wording in place of the general one from number.
    void startColumn(const Field& field) {
        if (!field.wasFailed && field.tooLong && field.text.find('\n') != std::string::npos) {
            // Only a blank ends the start column: the warning below says so when it runs on.
            report_.error(field.startAt, "the start line has no blank within " +
                                             std::to_string(kNumberFieldSize) +
                                             " characters: the rest reads empty");
            return;
        }
        number(field, "start column");
        // When the field fits, "3", a line end and "4 5" make "3", line end, "4" the column and
        // leave "5" for the row.
        if (field.ok() && field.text.find('\n') != std::string::npos)
            report_.warning(field.startAt,
                            "the start column runs over a line end: only a blank ends it");
    }

    // A missing or cut caption does not stop play, so nothing here is an error.
    void captionChecks(const Field& field) {
        if (field.wasFailed) return;
        if (field.atEnd) {
            report_.note(field.startAt,
                         "the file ends before the caption: the level screen shows none");
            return;
        }
        if (field.tooLong)
            // The finding stands where the cut is: the first character the game leaves out.
            report_.warning(field.endAt, "the caption has " + std::to_string(field.lineLength) +
                                             " characters: the game keeps the first " +
                                             std::to_string(kCaptionFieldSize - 1));
    }

    // Only warnings: a start outside the grid or in a wall does not by itself make the level
    // unfinishable, which playability decides separately.
    void startSquare(const Grid& g, const Judgement& judgement, const Location& at) {
        const std::string start = coordinates(g.startX, g.startY);
        if (judgement.start == StartFault::OutsideGrid)
            report_.warning(at, "the start " + start + " is outside the " +
                                    std::to_string(g.width) + " x " + std::to_string(g.height) +
                                    " grid: the player has to walk in");
        else if (judgement.start == StartFault::OnWall)
            report_.warning(
                at, "the start " + start + " is a wall: the player stands in it, can walk off");
    }

    void playability(LevelResult& result, const Judgement& judgement, const Location& mapAt) {
        const Grid& g = result.grid;
        // Copied before the switch, so the caller has the analysis also for outcomes that return
        // early.
        result.play = judgement.play;
        const Playability& p = result.play;
        const std::string most = std::to_string(Player::kMaxHp);
        switch (judgement.outcome) {
            case Outcome::NoCells:
                return;
            case Outcome::NoExit:
                // Placed at the map, where an exit would have to be written; the findings that
                // depend on where the player begins are placed at the start square.
                report_.error(mapAt, "the level has no exit (code " + std::to_string(Exit) +
                                         "): it cannot be finished");
                return;
            case Outcome::NoWay:
                report_.error(result.start, "no exit can be reached from the start " +
                                                coordinates(g.startX, g.startY) +
                                                ": walls close every way");
                return;
            case Outcome::NotAlive:
                report_.error(result.start,
                              "the exit cannot be reached alive: every way needs over " + most +
                                  " hit points");
                return;
            case Outcome::Finishable:
                break;
        }
        if (p.exact) {
            report_.note(result.start, "a player must arrive with at least " +
                                           plural(p.leastHp, "hit point", "hit points") +
                                           " to reach the exit");
            return;
        }
        // Too many medkits to search every set of them: the figure lies between the one for
        // medkits that heal on every visit and the one without medkits, when that is alive.
        const std::string kits = plural(p.medkits, "medkit", "medkits");
        // An upper figure above the most hit points a player can have is no use as a range, so
        // only the lower one is given.
        if (p.leastHpUpper > Player::kMaxHp)
            report_.note(result.start, "a player must arrive with at least " +
                                           plural(p.leastHp, "hit point", "hit points") + " (" +
                                           kits + ": a lower bound)");
        else
            report_.note(result.start, "a player must arrive with at least " +
                                           std::to_string(p.leastHp) + " to " +
                                           std::to_string(p.leastHpUpper) + " hit points (" + kits +
                                           ": a bound)");
    }

    Report& report_;
    FieldScanner& scan_;
};

}  // namespace

// Findings are added to the caller's report, so a folder check can gather all its levels in one.
LevelResult checkLevel(std::istream& in, const std::string& name, Report& report) {
    FieldScanner scan(in, name);
    return LevelChecker(scan, report).run();
}

std::string describeRoute(const Route& r) {
    if (!r.found) return "no way to the exit";
    std::string out = plural(r.steps, "step", "steps") + ", " + std::to_string(r.flames) +
                      " on flames, " + plural(r.medkits, "medkit", "medkits") + ", ";
    // Without an exact search the path is found with medkits left out, so the hit points left can
    // only be given as a range.
    if (r.exact) return out + std::to_string(r.hpAtExit) + " hit points left";
    return out + "at least " + std::to_string(r.hpAtExit) + " and at most " +
           std::to_string(r.hpAtExitUpper) + " hit points left (medkits left out)";
}

}  // namespace check
