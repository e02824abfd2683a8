// The level list and, through it, every level: what the game reads from "initialator.txt", which
// files it will open, and whether a fresh player can play them one after the other.
#include <system_error>
#include <vector>

#include "check.h"
#include "system/input_file.h"
#include "level/level.h"
#include "level/level_list.h"
#include "text_util.h"

namespace check {

namespace fs = std::filesystem;

std::string whyNotOpen(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    switch (status.type()) {
        case fs::file_type::not_found:
            return "is missing";
        case fs::file_type::directory:
            return "is a folder";
        case fs::file_type::fifo:
            return "is a FIFO";
        case fs::file_type::block:
        case fs::file_type::character:
            return "is a device";
        case fs::file_type::socket:
            return "is a socket";
        case fs::file_type::regular:
            return "is not readable";
        default:
            return error ? "is not reachable" : "is no regular file";
    }
}

namespace {

// A message of the game without the blank lines around it.
std::string trimmed(const char* message) {
    std::string text = message;
    text.erase(0, text.find_first_not_of('\n'));
    text.erase(text.find_last_not_of('\n') + 1);
    return text;
}

}  // namespace

std::string gameShowsFileDidNotOpen() {
    return "the game shows \"" + trimmed(kFileDidNotOpen) + "\"";
}

namespace {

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
    // list is what the game's own reader made of the file; scan reads it again for the places.
    ListChecker(const fs::path& dir, const LevelList& list, FieldScanner& scan, Report& report)
        : dir_(dir), list_(list), report_(report), scan_(scan) {}

    void run() {
        levelCount();
        if (list_.count > 0) {
            readNames();
            rest();
        }
        reportLineEnds(scan_, report_);
        if (list_.count > kLevelsWithPasswords && !levels_[kLevelsWithPasswords].name.empty())
            report_.note(levels_[kLevelsWithPasswords].at,
                         "levels after the third have no password: completing one shows none");
        chain();
    }

private:
    void levelCount() {
        const Field field = scan_.read(kLevelCountFieldSize);
        const std::int32_t count = list_.count;
        // The game shows "The level list names no levels" first; docs/levels.md says so.
        const std::string exits = "the game exits";
        if (field.atEnd) {
            report_.error(field.startAt, "the level list is empty: " + exits);
        } else if (field.tooLong) {
            // The names the failed read leaves empty are reported with the names.
            report_.error(field.endAt, "the level count has over " +
                                           std::to_string(kLevelCountFieldSize - 1) +
                                           " characters: it reads as " + std::to_string(count) +
                                           (count <= 0 ? ", " + exits : ""));
        } else if (!hasDigits(field.text)) {
            report_.error(field.startAt, "the level count " + inQuotes(field.text) +
                                             " has no digits: it reads as 0, " + exits);
        } else if (count <= 0) {
            report_.error(field.startAt, "the level count " + std::to_string(count) +
                                             " names no levels: " + exits);
        } else if (count < kLevelsWithPasswords) {
            std::string passwords;
            for (int i = count; i < kLevelsWithPasswords; ++i)
                passwords += std::string(passwords.empty() ? "" : " and ") + "\"" +
                             kLevelPasswords[i] + "\"";
            report_.warning(
                field.startAt,
                "the list names " + plural(count, "level", "levels") + ": the password" +
                    (count + 1 < kLevelsWithPasswords ? "s " : " ") + passwords +
                    (count + 1 < kLevelsWithPasswords ? " start" : " starts") + " level 1");
        }
    }

    void readNames() {
        std::int64_t failedLine = 0;  // the line whose read failed the list
        int emptyFrom = 0;
        for (int number = 1; number <= list_.count; ++number) {
            const Field field = scan_.read(kLevelNameFieldSize);
            ListedLevel level;
            level.number = number;
            level.name = list_.names[number - 1].text;  // what the game opens
            level.at = field.startAt;
            if (field.wasFailed) {
                if (emptyFrom == 0) emptyFrom = number;
                levels_.push_back(level);
                continue;
            }
            if (field.tooLong) {
                failedLine = field.startAt.line;
                // What it opens is quoted by the level's own findings; the names the failed read
                // leaves empty are reported after the list.
                const std::string most = std::to_string(kLevelNameFieldSize - 1);
                report_.error(field.endAt, "the file name has over " + most +
                                               " characters: the game opens its first " + most);
            }
            if (field.atEnd || field.text.empty()) {
                report_.error(level.at, "level " + std::to_string(number) + " has no name (" +
                                            (field.atEnd ? "the list ends" : "an empty line") +
                                            "): " + gameShowsFileDidNotOpen());
            } else {
                open(level);
            }
            levels_.push_back(level);
        }
        if (emptyFrom != 0) {
            const std::int32_t count = list_.count;
            const std::string which = emptyFrom == count ? "level " + std::to_string(count)
                                                         : "levels " + std::to_string(emptyFrom) +
                                                               " to " + std::to_string(count);
            // At the line whose read failed, which a finding before this one explains.
            const std::int64_t line = failedLine > 0 ? failedLine : 1;
            report_.error({scan_.name(), line, 1},
                          "no name is read for " + which + ": " + gameShowsFileDidNotOpen());
        }
    }

    void open(ListedLevel& level) {
        const fs::path path = dir_ / level.name;
        sys::InputFile file(path.string().c_str());
        if (!file.isOpen()) {
            report_.error(level.at, "level " + std::to_string(level.number) + ": " +
                                        inQuotes(level.name) + " " + whyNotOpen(path) + ": " +
                                        gameShowsFileDidNotOpen());
            return;
        }
        level.result = checkLevel(file.stream(), shown(dir_, level.name), report_);
        level.checked = level.result.loaded;
    }

    void rest() {
        if (scan_.failed()) return;
        if (!scan_.skipBlankSpace()) return;
        report_.note(scan_.location(),
                     "the game does not read this line or any after it: the list names " +
                         plural(list_.count, "level", "levels"));
    }

    // A fresh player takes on level 1 with the most hit points and the best path in every level.
    // One note a level: the path, then the hit points in and out (the rules are in --help).
    void chain() {
        std::int32_t hp = Player::kMaxHp;
        bool atLeast = false;
        for (const ListedLevel& level : levels_) {
            const Playability& p = level.result.play;
            if (!level.checked || !p.reachable || p.leastHp > Player::kMaxHp) return;
            const std::string which = "level " + std::to_string(level.number) + ": ";
            const std::string in = std::string(atLeast ? "at least " : "") + std::to_string(hp);
            if (hp < p.leastHp) {
                const std::string needs =
                    std::string(p.exact ? "" : "at least ") + std::to_string(p.leastHp);
                report_.warning(level.at,
                                which + "needs " + needs + " hp, but a player arrives with " + in);
                return;
            }
            const Route route = bestRoute(level.result.grid, hp);
            if (!route.found) {
                report_.warning(level.at, which + "no way to the exit is known for a player with " +
                                              in + " hp");
                return;
            }
            // Not exact: medkits are left out of the path, and the hit points out are a range.
            std::string path = plural(route.steps, "step", "steps") + ", " +
                               std::to_string(route.flames) + " on flames";
            if (route.medkits > 0) path += ", " + plural(route.medkits, "medkit", "medkits");
            const std::string out =
                std::to_string(route.hpAtExit) +
                (route.exact ? "" : " to " + std::to_string(route.hpAtExitUpper));
            report_.note(level.at,
                         which + "best path " + path + "; " + in + " hp in, " + out + " out");
            atLeast = atLeast || !route.exact;
            hp = route.hpAtExit;
        }
    }

    fs::path dir_;
    const LevelList& list_;
    Report& report_;
    FieldScanner& scan_;
    std::vector<ListedLevel> levels_;
};

}  // namespace

int checkFolder(const fs::path& dir, std::ostream& out) {
    Report report;
    const std::string name = shown(dir, kLevelListFile);
    const fs::path path = dir / kLevelListFile;
    // The game's reader gives the count and the names; a second read finds where they lie.
    sys::InputFile file(path.string().c_str());
    if (!file.isOpen()) {
        report.error({name, 1, 1}, "the level list " + whyNotOpen(path) + ": " +
                                       gameShowsFileDidNotOpen() + " and exits");
    } else {
        TextReader reader(file.stream());
        const LevelList list = readLevelList(reader);
        if (!file.open(path.string().c_str())) {
            report.error({name, 1, 1}, "the level list went away while it was read");
        } else {
            FieldScanner scan(file.stream(), name);
            ListChecker(dir, list, scan, report).run();
        }
    }
    report.print(out);
    return report.exitCode();
}

}  // namespace check
