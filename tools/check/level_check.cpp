// One level file: every field as the game reads it, the grid the game builds from it, and whether
// it can be finished.
#include <algorithm>
#include <sstream>

#include "check.h"
#include "console/test_console.h"
#include "level/level.h"
#include "player/player.h"
#include "text_util.h"

namespace check {

namespace {

const char* const kNoResting =
    "flames cost 5 a turn, a medkit heals 50 once up to 100; resting, 1 point per 5 s, is not "
    "counted";

class LevelChecker {
public:
    LevelChecker(const SourceText& text, Report& report)
        : text_(text), report_(report), scan_(text) {}

    LevelResult run() {
        const Field widthField = scan_.read(kNumberFieldSize);
        const std::int32_t width = size(widthField, "width", "column");
        const Field heightField = scan_.read(kNumberFieldSize);
        const std::int32_t height = size(heightField, "height", "row");
        const std::int64_t cells = width > 0 && height > 0 ? std::int64_t{width} * height : 0;
        if (cells > kMaxCheckedCells) {
            report_.error(text_.at(heightField.start),
                          "the grid of " + std::to_string(width) + " x " + std::to_string(height) +
                              " cells is too large to check (more than " +
                              std::to_string(kMaxCheckedCells) + " cells)");
            return {};
        }
        const std::int64_t mapSize = (std::int64_t{width} + 1) * height;
        const Field mapField = scan_.read(mapSize, '\n', cells);
        if (mapSize > 0) map(mapField, width, height, cells);
        if (mapSize <= 0 && !mapField.wasFailed)
            report_.note(text_.at(mapField.start),
                         "the map field, (width + 1) x height, has room for nothing: its read "
                         "fails, so the start square reads as 0 0 and the caption as empty");

        const Field column = scan_.read(kNumberFieldSize, ' ');
        startColumn(column);
        const Field row = scan_.read(kNumberFieldSize);
        number(row, "start row", "the caption then reads empty");
        const Field caption = scan_.read(kCaptionFieldSize);
        captionChecks(caption);
        lineEnds();

        LevelResult result = load();
        result.start = text_.at(column.start);
        if (cells > 0) {
            startSquare(result.grid, result.start);
            playability(result, text_.at(mapField.start));
        }
        return result;
    }

private:
    // The width or height item; returns the value the game takes from it.
    std::int32_t size(const Field& field, const char* item, const char* unit) {
        const std::int32_t value = numberField(field.text.c_str());
        if (!number(field, item, "the map, the start square and the caption then read empty"))
            return value;
        if (value <= 0)
            report_.error(text_.at(field.start),
                          std::string(item) + " " + std::to_string(value) +
                              ": a level needs at least one " + unit +
                              "; this one gets no cells and cannot be finished");
        return value;
    }

    // The checks every number item shares; false when its value is not worth looking at.
    bool number(const Field& field, const char* item, const char* after) {
        if (field.wasFailed) return false;
        if (field.atEnd) {
            report_.error(text_.at(field.start),
                          std::string("the file ends before the ") + item + ": it reads as 0");
            return false;
        }
        if (field.tooLong) {
            report_.error(text_.at(field.end), std::string("the ") + item +
                                                   " is longer than 4 characters: it reads as " +
                                                   std::to_string(numberField(field.text.c_str())) +
                                                   " from " + inQuotes(field.text) +
                                                   ", and the read fails; " + after);
            return false;
        }
        if (!hasDigits(field.text)) {
            report_.error(text_.at(field.start), std::string("the ") + item + " " +
                                                     inQuotes(field.text) +
                                                     " has no digits: it reads as 0");
            return false;
        }
        return true;
    }

    void map(const Field& field, std::int32_t width, std::int32_t height, std::int64_t cells) {
        if (field.wasFailed) return;
        if (field.atEnd) {
            report_.error(
                text_.at(field.start),
                "the file ends before the map: every cell stays floor and there is no exit");
            return;
        }
        const std::int64_t length = text_.restOfLine(field.start);
        const std::int64_t fieldSize = (std::int64_t{width} + 1) * height;
        if (cells == 0 && !field.tooLong) return;  // the width already says there are no cells
        if (field.tooLong) {
            report_.error(text_.at(field.end),
                          "the map line has " + std::to_string(length) +
                              " characters, the most a map of " + std::to_string(width) + " x " +
                              std::to_string(height) + " can read is " +
                              std::to_string(fieldSize - 1) +
                              ": the read fails, so the start square reads as 0 0 and the caption "
                              "as empty");
        } else if (length < cells) {
            report_.warning(text_.at(field.start + length),
                            "the map line has " + std::to_string(length) + " of the " +
                                std::to_string(width) + " x " + std::to_string(height) + " = " +
                                std::to_string(cells) + " characters: the cells from column " +
                                std::to_string(length % width) + ", row " +
                                std::to_string(length / width) + " on (" +
                                std::to_string(cells - length) + ") stay floor");
        } else if (length > cells) {
            report_.warning(text_.at(field.start + cells),
                            "the map line has " + std::to_string(length) + " characters, " +
                                std::to_string(length - cells) + " more than " +
                                std::to_string(width) + " x " + std::to_string(height) + " = " +
                                std::to_string(cells) + ": the game ignores them");
        }
        int odd = 0;
        int marks = 0;
        const auto used = static_cast<std::int64_t>(field.text.size());
        for (std::int64_t i = 0; i < used; ++i) {
            const char c = field.text[i];
            const std::string where =
                "column " + std::to_string(i % width) + ", row " + std::to_string(i / width);
            if (c == '5' && ++marks <= kMaxReportsPerKind)
                report_.warning(text_.at(field.start + i),
                                "a second player mark (code 5) at " + where +
                                    ": the game draws another player glyph there");
            if ((c < '0' || c > '6') && ++odd <= kMaxReportsPerKind)
                report_.warning(text_.at(field.start + i),
                                "map character " + inQuotes(std::string(1, c)) + " at " + where +
                                    " is not a tile code 0-6: it draws nothing and acts as floor");
        }
        if (odd > kMaxReportsPerKind)
            report_.note(text_.at(field.start), std::to_string(odd - kMaxReportsPerKind) +
                                                    " more map characters are not tile codes 0-6");
        if (marks > kMaxReportsPerKind)
            report_.note(text_.at(field.start),
                         std::to_string(marks - kMaxReportsPerKind) + " more second player marks");
    }

    void startColumn(const Field& field) {
        if (!field.wasFailed && field.tooLong && field.text.find('\n') != std::string::npos) {
            report_.error(text_.at(field.start),
                          "the start line has no blank within 5 characters: only a blank ends the "
                          "start column, a line end does not; the read fails and the start row and "
                          "caption read empty");
            return;
        }
        number(field, "start column", "the start row and the caption then read empty");
        if (field.ok() && field.text.find('\n') != std::string::npos)
            report_.warning(text_.at(field.start),
                            "the start column runs over a line end: only a blank ends it");
    }

    void captionChecks(const Field& field) {
        if (field.wasFailed) return;
        if (field.atEnd) {
            report_.note(text_.at(field.start),
                         "the file ends before the caption: the level screen shows none");
            return;
        }
        if (field.tooLong)
            report_.warning(text_.at(field.end),
                            "the caption is " + std::to_string(text_.restOfLine(field.start)) +
                                " characters long, more than 58: the game shows " +
                                inQuotes(field.text));
    }

    void lineEnds() {
        const std::int64_t crlf = text_.firstCrLf();
        if (crlf >= 0)
            report_.note(text_.at(crlf),
                         "CR LF line ends: the game reads them the same as LF line ends");
    }

    LevelResult load() {
        testconsole::reset();
        std::istringstream in(text_.bytes());
        Level level;
        Player player;
        LevelResult result;
        result.caption = level.load(in, player).text;
        result.loaded = true;
        Grid& g = result.grid;
        g.width = level.hasCells() ? level.width : 0;
        g.height = level.hasCells() ? level.height : 0;
        g.startX = player.x;
        g.startY = player.y;
        for (std::int32_t y = 0; y < g.height; ++y)
            for (std::int32_t x = 0; x < g.width; ++x)
                g.types.push_back(level.tileAt(x, y)->type());
        return result;
    }

    void startSquare(const Grid& g, const Location& at) {
        const std::string square =
            "(" + std::to_string(g.startX) + ", " + std::to_string(g.startY) + ")";
        if (!g.inside(g.startX, g.startY))
            report_.warning(
                at, "the start square " + square + " lies outside the " + std::to_string(g.width) +
                        " x " + std::to_string(g.height) +
                        " grid: the player stands on open floor there and has to walk in");
        else if (g.type(g.startX, g.startY) == Wall)
            report_.warning(at, "the start square " + square +
                                    " is a wall: the player stands in it and can walk off");
    }

    void playability(LevelResult& result, const Location& mapAt) {
        const Grid& g = result.grid;
        result.play = analyse(g);
        const Playability& p = result.play;
        if (!p.hasExit) {
            report_.error(mapAt, "the level has no exit (code 4): it cannot be finished");
            return;
        }
        if (!p.reachable) {
            report_.error(result.start, "no exit can be reached from the start square (" +
                                            std::to_string(g.startX) + ", " +
                                            std::to_string(g.startY) + "): walls close every way");
            return;
        }
        if (p.leastHp > kMaxHp) {
            report_.error(result.start,
                          "the exit cannot be reached alive: every way needs more than 100 hit "
                          "points (" +
                              std::string(kNoResting) + ")");
            return;
        }
        if (p.exact) {
            report_.note(result.start, "a player must arrive with at least " +
                                           std::to_string(p.leastHp) +
                                           " hit points to reach the exit (" + kNoResting + ")");
            return;
        }
        const std::string upper = p.leastHpUpper > kMaxHp
                                      ? "; no way is known that needs no medkit"
                                      : ", and at most " + std::to_string(p.leastHpUpper);
        report_.note(result.start, "with " + plural(p.medkits, "medkit", "medkits") +
                                       " an exact search is too large: a player must arrive with "
                                       "at least " +
                                       std::to_string(p.leastHp) + " hit points to reach the exit" +
                                       upper + " (" + kNoResting + ")");
    }

    const SourceText& text_;
    Report& report_;
    FieldScanner scan_;
};

}  // namespace

LevelResult checkLevel(const SourceText& text, Report& report) {
    return LevelChecker(text, report).run();
}

std::string describeRoute(const Route& r) {
    if (!r.found) return "no way to the exit";
    std::string out = plural(r.steps, "step", "steps") + ", " + plural(r.flames, "turn", "turns") +
                      " on flames, " + plural(r.medkits, "medkit", "medkits") + ", ";
    if (r.exact) return out + std::to_string(r.hpAtExit) + " hit points at the exit";
    return out + "at least " + std::to_string(r.hpAtExit) + " and at most " +
           std::to_string(r.hpAtExitUpper) + " hit points at the exit (medkits left out)";
}

}  // namespace check
