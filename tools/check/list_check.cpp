// The level list and, through it, every level: what the game reads from "initialator.txt", which
// files it will open, and whether a fresh player can play them one after the other.
#include <vector>

#include "check.h"
#include "game/game.h"
#include "text_util.h"

namespace check {

namespace {

namespace fs = std::filesystem;

constexpr int kLevelsWithPasswords = 3;  // "opal" opens level 2, "wren" level 3

std::string shown(const fs::path& dir, const std::string& name) {
    if (dir.empty() || dir == ".") return name;
    return (dir / name).generic_string();
}

struct ListedLevel {
    int number = 0;  // from 1
    std::string name;
    Location at;  // its line in the list
    bool checked = false;
    LevelResult result;
};

class ListChecker {
public:
    ListChecker(const fs::path& dir, const SourceText& list, Report& report)
        : dir_(dir), list_(list), report_(report), scan_(list) {}

    void run() {
        const std::int32_t count = levelCount();
        if (count <= 0) {
            lineEnds();
            return;
        }
        readNames(count);
        rest(count);
        lineEnds();
        if (count > kLevelsWithPasswords && !levels_[kLevelsWithPasswords].name.empty())
            report_.note(levels_[kLevelsWithPasswords].at,
                         "levels after the third have no password: their completion screen shows "
                         "nothing after \"Password: \"");
        chain();
    }

private:
    std::int32_t levelCount() {
        const Field field = scan_.read(kLevelCountFieldSize);
        const std::int32_t count = numberField(field.text.c_str());
        const std::string endsGame =
            ": the game says \"The level list names no levels\" and ends with exit code 1";
        if (field.atEnd) {
            report_.error(list_.at(field.start), "the level list is empty" + endsGame);
        } else if (field.tooLong) {
            report_.error(list_.at(field.end),
                          "the level count is longer than 4 characters: it reads as " +
                              std::to_string(count) + " from " + inQuotes(field.text) +
                              ", and every level name then reads empty");
        } else if (!hasDigits(field.text)) {
            report_.error(list_.at(field.start), "the level count " + inQuotes(field.text) +
                                                     " has no digits, so it reads as 0" + endsGame);
        } else if (count <= 0) {
            report_.error(list_.at(field.start), "the level count " + std::to_string(count) +
                                                     " names no levels" + endsGame);
        } else if (count < kLevelsWithPasswords) {
            report_.warning(list_.at(field.start),
                            "the list names " + plural(count, "level", "levels") +
                                ", fewer than three: the passwords \"opal\" and \"wren\" start "
                                "levels 2 and 3, and a password for a level the list does not have "
                                "starts at level 1");
        }
        return count;
    }

    void readNames(std::int32_t count) {
        std::int64_t failedLine = 0;  // the line whose read failed the list
        int emptyFrom = 0;
        for (int number = 1; number <= count; ++number) {
            const Field field = scan_.read(kLevelNameFieldSize);
            ListedLevel level;
            level.number = number;
            level.name = field.text;
            level.at = list_.at(field.start);
            if (field.wasFailed) {
                if (emptyFrom == 0) emptyFrom = number;
                levels_.push_back(level);
                continue;
            }
            if (field.tooLong) {
                failedLine = list_.at(field.start).line;
                report_.error(list_.at(field.end),
                              "the file name is longer than 18 characters: the game opens " +
                                  inQuotes(field.text) + ", and every later name reads empty");
            }
            if (field.atEnd || field.text.empty()) {
                report_.error(level.at,
                              "level " + std::to_string(number) +
                                  (field.atEnd ? " has no name: the list ends before it"
                                               : " has no name: its line is empty") +
                                  "; the game shows \"File didn't open\" when it gets there");
            } else {
                open(level);
            }
            levels_.push_back(level);
        }
        if (emptyFrom != 0) {
            const std::string which = emptyFrom == count
                                          ? "level " + std::to_string(count) + " reads"
                                          : "levels " + std::to_string(emptyFrom) + " to " +
                                                std::to_string(count) + " read";
            const Location at = failedLine > 0 ? list_.lineStart(failedLine) : list_.lineStart(1);
            report_.error(at, "the read failed on line " + std::to_string(at.line) + ", so " +
                                  which +
                                  " with no name; the game shows \"File didn't open\" "
                                  "when it gets there");
        }
    }

    void open(ListedLevel& level) {
        const auto text = SourceText::load(dir_ / level.name, shown(dir_, level.name));
        if (!text) {
            report_.error(level.at, "level " + std::to_string(level.number) + ": " +
                                        inQuotes(level.name) +
                                        " does not open: the game shows \"File didn't open\", "
                                        "waits for a key and plays a level with no cells, which "
                                        "cannot be finished");
            return;
        }
        level.result = checkLevel(*text, report_);
        level.checked = level.result.loaded;
    }

    void rest(std::int32_t count) {
        if (scan_.failed()) return;
        const std::int64_t at = scan_.position();
        if (list_.bytes().find_first_not_of(" \t\r\n", static_cast<std::size_t>(at)) ==
            std::string::npos)
            return;
        report_.note(list_.at(at),
                     "the game does not read this line or any after it: the list "
                     "names " +
                         plural(count, "level", "levels"));
    }

    void lineEnds() {
        const std::int64_t crlf = list_.firstCrLf();
        if (crlf >= 0)
            report_.note(list_.at(crlf),
                         "CR LF line ends: the game reads them the same as LF line ends");
    }

    // A fresh player takes on level 1 with 100 hit points and the best path in every level.
    void chain() {
        std::int32_t hp = kMaxHp;
        bool atLeast = false;
        for (const ListedLevel& level : levels_) {
            const Playability& p = level.result.play;
            if (!level.checked || !p.reachable || p.leastHp > kMaxHp) return;
            const std::string arrives =
                "a fresh player on the best path from level 1 arrives with " +
                std::string(atLeast ? "at least " : "") + std::to_string(hp) + " hit points";
            if (hp < p.leastHp) {
                const std::string needs =
                    p.exact ? std::to_string(p.leastHp) : "at least " + std::to_string(p.leastHp);
                report_.warning(level.at, "level " + std::to_string(level.number) + ": " + arrives +
                                              ", but it needs " + needs + " without resting");
                return;
            }
            const Route route = bestRoute(level.result.grid, hp);
            if (!route.found) {
                report_.warning(level.at, "level " + std::to_string(level.number) + ": " + arrives +
                                              ", and no way to the exit is known for "
                                              "them without resting");
                return;
            }
            report_.note(level.at, "level " + std::to_string(level.number) + ": " + arrives +
                                       "; best path " + describeRoute(route));
            atLeast = atLeast || !route.exact;
            hp = route.hpAtExit;
        }
    }

    fs::path dir_;
    const SourceText& list_;
    Report& report_;
    FieldScanner scan_;
    std::vector<ListedLevel> levels_;
};

}  // namespace

int checkFolder(const fs::path& dir, std::ostream& out) {
    Report report;
    const std::string name = shown(dir, kLevelListFile);
    const auto list = SourceText::load(dir / kLevelListFile, name);
    if (!list) {
        report.error({name, 1, 1},
                     "the level list does not open: the game shows \"File didn't "
                     "open\", waits for a key and ends with exit code 1");
    } else {
        ListChecker(dir, *list, report).run();
    }
    report.print(out);
    return report.exitCode();
}

}  // namespace check
