/*
 * Builds the scoreboard's fixtures by scripting keys and running the real game over small level
 * folders, so the replays come from the game's own recording hooks. A Run is turned into queued
 * idles and keys, record() plays it while a ReplayWriter listens, and the folder writers call
 * record() with different paces, routes and endings. Console state is global, so runs go one after
 * another, with a reset before and after each. Failures to write surface as exceptions.
 */
#include "recorded_runs.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "console/console_state.h"
#include "console/key_source.h"
#include "console/keys.h"
#include "console/test_console.h"
#include "game/game.h"
#include "level/replay.h"
#include "level/turns.h"
#include "support.h"

namespace fs = std::filesystem;

namespace recorded {

namespace {

void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The first key of each level waits out the level screen as well: "MMM" at pace 200 becomes
// kLevelScreenMs + 200, then 200 and 200.
void queue(const Run& run) {
    testconsole::key(console::keys::kEnter);  // no password: level 1
    for (const OnLevel& level : run.levels) {
        bool first = true;
        for (const char key : level.keys) {
            testconsole::idle(first ? kLevelScreenMs + level.pace : level.pace);
            // Through unsigned char, a key such as '\xc8' is queued as 200 even where plain char
            // is signed.
            testconsole::key(static_cast<unsigned char>(key));
            first = false;
        }
    }
    if (run.idleAtEnd > 0) testconsole::idle(run.idleAtEnd);
    if (run.endsByKey) testconsole::later(console::keys::kEnter);
}

}  // namespace

void writeLevels(const fs::path& folder) {
    fs::create_directories(folder);
    writeFile(folder / "initialator.txt", levelList({"a.txt", "b.txt", "c.txt"}));
    // The middle row is 100041: from column 1, three steps right reach the exit (4) in column 4.
    writeFile(folder / "a.txt", levelFile(6, 3, "111111100041111111", 1, 1, "A corridor"));
    // Rows 11111, 10001, 10241, 11111: P M M crosses the flame at (2,2), M M P goes along the open
    // row above it; both end at (3,2).
    writeFile(folder / "b.txt",
              levelFile(5, 4, "11111100011024111111", 1, 1, "Across the flame or round it"));
    writeFile(folder / "c.txt", levelFile(6, 3, "111111100041111111", 1, 1, "The last"));
}

void record(const fs::path& levels, const fs::path& file, const Run& run, const std::string& pack) {
    const fs::path target = fs::absolute(file);
    console::resetConsole();
    testconsole::reset();
    auto writer = std::make_shared<ReplayWriter>();
    if (!writer->create(target.string())) throw std::runtime_error("cannot write " + file.string());
    writer->header("test", pack, levelFilesHere(levels));
    // Recording and the queued script must be in place before the Game is built, because its
    // constructor already reads the password line. Both callbacks hold the writer, which lives as
    // long as they do.
    console::startRecording({[writer](const console::TimedKey& k) { writer->key(k); },
                             [writer](std::uint32_t t, int c) { writer->end(t, c); }});
    queue(run);
    try {
        Game game(levels);
        runTurnLoop(game);
    } catch (const testconsole::Exit&) {
    } catch (const testconsole::ScriptEnd&) {
    }
    console::resetConsole();
}

void writeMixedFolder(const fs::path& root) {
    const fs::path levels = root / "levels";
    const fs::path other = root / "other";
    const fs::path replays = root / "replays";
    writeLevels(levels);
    writeLevels(other);
    // Same map as the c.txt it overwrites; only the caption, and so the file's bytes, differ.
    writeFile(other / "c.txt", levelFile(6, 3, "111111100041111111", 1, 1, "Another"));
    fs::create_directories(replays / "notes");
    const Run fast{{{"MMM", 200}, {"PMM", 200}, {"MMM", 200}}};
    record(levels, replays / "fast.txt", fast);
    record(levels, replays / "slow.txt", {{{"MMM", 400}, {"MMP", 400}, {"MMM", 400}}});
    // As fast as fast.txt on a.txt with a turn more; on b.txt as fast, round the flame.
    record(levels, replays / "bump.txt", {{{"KMMM", 150}, {"MMP", 200}, {"MMM", 500}}});
    // P M stops on b.txt's flame; the long idle then lets timed turns burn 5 points each until
    // none are left.
    record(levels, replays / "lost.txt", {{{"MMM", 300}, {"PM", 200}}, 30000});
    record(levels, replays / "cut.txt", {{{"MMM", 100}, {"M", 100}}, 0, false});
    record(other, replays / "other.txt", fast);
    record(levels, replays / "notes" / "inside.txt", fast);
    record(levels, root / "outside.txt", fast);
    // The target is relative to the link's own folder. An existing link makes this throw, so root
    // must be fresh.
    fs::create_symlink(fs::path("..") / "outside.txt", replays / "link.txt");
    // The explicit length keeps the nul bytes, and the split literal stops \x7f from taking the E
    // as another hex digit.
    writeFile(replays / "garbage.bin", std::string("\x7f"
                                                   "ELF\x02\x01\x01\0\0\0\n",
                                                   11));
    writeFile(replays / "empty.txt", "");
    // A name that is no UTF-8, on a replay of a format to come.
    writeFile(replays / "\xff\xfe.txt", "labyrinth-replay 9\n");
    // Names anyone with a file in the folder could choose, each a real run of its own pace.
    const char* hostile[] = {"new\nline.txt", "\x1b]0;owned\x07\x1b[2J.txt",
                             "<script>alert(1)<\\script>.txt", "quo\"te's & <b>.txt",
                             "javascript:alert(1)"};
    std::uint32_t pace = 250;
    for (const char* name : hostile) {
        record(levels, replays / name, {{{"MMM", pace}, {"MMP", pace}, {"MMM", pace}}});
        pace += 10;
    }
}

void writeBigRuns(const fs::path& levels, const fs::path& folder, int count) {
    fs::create_directories(folder);
    // Keys above 100 are read and recorded, and take no turn: a long file, quickly played.
    const fs::path first = folder / "big-0000.txt";
    record(levels, first, {{{std::string(8000, '\xc8') + "MMM", 1}}});
    // Copies start at 1, as the recorded run is number 0; copy_file throws if a target already
    // exists.
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "big-%04d.txt", i);
        fs::copy_file(first, folder / name);
    }
}

void writeManyRuns(const fs::path& levels, const fs::path& folder, int count) {
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "run-%04d.txt", i);
        // Paces run from 100 to 999 ms: i = 899 gives 999 and i = 900 gives 100 again.
        const auto pace = static_cast<std::uint32_t>(100 + i % 900);
        record(levels, folder / name, {{{"MMM", pace}, {"PMM", pace}, {"MMM", pace}}});
    }
}

}  // namespace recorded
