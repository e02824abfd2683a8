/*
 * Takes the pack, record, replay and speed options out of the command line and then connects the
 * console to a recording or a playback. takePlayOptions must run first: it fills PlayOptions,
 * reads the replay file and leaves the level folder in the arguments. Once that folder is settled,
 * startPlayOptions checks it against the replay or the recording's name and hands the console its
 * callbacks. A recording's callbacks share one ReplayWriter, and cutNoteOnSignal carries its
 * failure note to the signal handler. Refusals before the game starts print a message and return
 * kUsageExitCode.
 */
#include "game/play_options.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <ostream>
#include <system_error>

#include "console/console.h"
#include "console/key_source.h"
#include "console/printable_text.h"
#include "game/game.h"
#include "labyrinth_version.h"
#include "level/level_folder.h"
#include "level/level_list.h"
#include "level/replay_refusal.h"
#include "level/text_reader.h"
#include "system/fatal_hook.h"
#include "system/files.h"
#include "system/input_file.h"


namespace fs = std::filesystem;

namespace {

// The upper limit for --speed; the refusal prints this same constant, so the message follows a
// change here.
constexpr std::uint32_t kFastestSpeed = 1000;

bool isFolder(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// Neither a dot nor a slash passes, so a name such as .. or a/b cannot lead out of the packs
// folder when it is joined to it. The rule covers typed names, names from a replay file and the
// folders that listPacks shows. Names of 1 to 64 characters pass.
bool packName(std::string_view name) {
    return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_';
    });
}

// A recording cut short is said on standard error however the game ends. A signal (Ctrl-C, the
// player's only way to quit early) ends it without the exit note, so the note is made once, as
// the recording stops, and the signal's handler writes it as it is, allocating nothing.
std::string cutNoteOnSignal;

void sayCutOnSignal() {
    sys::writeStandardError(cutNoteOnSignal.data(), cutNoteOnSignal.size());
}

// Called after the header and after each key, since any write may be the one that fails. The first
// failure makes the note; later calls return at once, which also leaves the string unchanged while
// the handler may be reading it. The text must be complete before the hook is set, because a
// signal can come right after.
void armCutNote(const ReplayWriter& writer) {
    if (!cutNoteOnSignal.empty()) return;
    const std::string note = writer.cutNote();
    if (note.empty()) return;
    cutNoteOnSignal = console::printableText("labyrinth: " + note) + '\n';
    sys::setFatalHook(sayCutOnSignal);
}

// The level count of a pack, as its list's first line gives it; 0 when it names none.
std::int32_t levelCountOf(const fs::path& folder) {
    sys::InputFile list((folder / kLevelListFile).string().c_str());
    if (!list.isOpen()) return 0;
    TextReader reader(list.stream());
    return readLevelList(reader).count;
}

int listPacks(const fs::path& program, std::ostream& out, std::ostream& err) {
    const fs::path folder = packsFolder(program);
    if (folder.empty()) {
        err << "labyrinth: no packs are installed with this program\n";
        return kUsageExitCode;
    }
    std::vector<std::string> names;
    // With error passed in, a packs folder that cannot be opened gives an empty walk, and the list
    // then shows (none).
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The same two tests that takePlayOptions makes for --pack NAME, so the list leaves out
        // entries which that option would refuse.
        if (packName(name) && isFolder(entry.path())) names.push_back(name);
    }
    // A directory walk has no fixed order; sorting makes the output the same each time. The
    // comparison is by character code, so capitals come before lower-case letters.
    std::sort(names.begin(), names.end());
    out << "Packs in " << console::printableText(folder.string()) << ":\n";
    for (const std::string& name : names) {
        const std::int32_t count = levelCountOf(folder / name);
        out << "  " << name << "  " << count << (count == 1 ? " level" : " levels") << "\n";
    }
    if (names.empty()) out << "  (none)\n";
    out << "Play one with: labyrinth --pack NAME\n";
    return 0;
}

// What the game would read at path, in the level folder it stands in: "the level list",
// "level N of the level list", or empty.
std::string readByTheGame(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    // Both sides are made absolute and canonical before they are compared, so another spelling
    // with .. or a link to the same file still matches. The weak form allows the last parts of the
    // path to be missing, as they are for a recording not yet made.
    const fs::path target = fs::weakly_canonical(fs::absolute(path, error), error);
    auto same = [&](const char* name) {
        std::error_code ignored;
        return fs::weakly_canonical(fs::absolute(inLevelFolder(folder, name), ignored), ignored) ==
               target;
    };
    if (same(kLevelListFile)) return "the level list";
    LevelList levels;
    if (!readLevelList(folder, levels)) return {};
    // The index counts from 0 and the message from 1, so a match with names[0] is reported as
    // level 1.
    for (std::int32_t i = 0; i < levels.count; ++i)
        if (same(levels.names[i].text))
            return "level " + std::to_string(i + 1) + " of the level list";
    return {};
}

}  // namespace

// Walks the arguments once, moving the index past each value it takes, then checks the
// combinations. For --record run.rec --pack ice the list that remains has one entry, the folder of
// ice, and prepareStart treats it like a folder the player typed.
std::optional<int> takePlayOptions(std::vector<std::string_view>& arguments,
                                   const fs::path& program, PlayOptions& options, std::ostream& out,
                                   std::ostream& err) {
    std::vector<std::string_view> rest;
    bool packGiven = false;
    bool speedGiven = false;
    std::vector<std::string_view> given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // A word that starts with a dash is taken for the next option, not for a value: in
        // --record --replay run.rec the first option has no file. A file with such a name needs a
        // path before it, as in ./-run.
        const bool hasValue = i + 1 < arguments.size() && !arguments[i + 1].empty() &&
                              arguments[i + 1].front() != '-';
        // A second one would silently win over the first, which the player meant too.
        const bool option = argument == "--pack" || argument == "--record" ||
                            argument == "--replay" || argument == "--speed";
        // A repeat without a value is let through here, so that it gets the message about its
        // missing value further down.
        if (option && hasValue && std::find(given.begin(), given.end(), argument) != given.end()) {
            err << "labyrinth: " << argument << " is given twice: the game takes one\n";
            return kUsageExitCode;
        }
        if (option) given.push_back(argument);
        if (argument == "--pack") {
            if (!hasValue) {
                // --pack without a name lists the packs only when it stands alone; beside other
                // arguments it is more likely a forgotten name and is refused.
                if (arguments.size() == 1) return listPacks(program, out, err);
                err << "labyrinth: --pack needs a pack's name; labyrinth --pack lists them\n";
                return kUsageExitCode;
            }
            options.pack = std::string(arguments[++i]);
            packGiven = true;
        } else if (argument == "--record" || argument == "--replay") {
            if (!hasValue) {
                err << "labyrinth: " << argument << " needs a file\n";
                return kUsageExitCode;
            }
            const std::string file(arguments[++i]);
            if (argument == "--record") {
                std::error_code error;
                options.record = fs::absolute(file, error).string();
            } else {
                // The replay is read while the options are parsed, because the check below needs
                // the pack it names and an unreadable file can then be refused at once.
                ReplayReading reading = readReplayFile(file);
                if (!reading.error.empty()) {
                    err << "labyrinth: " << console::printableText(reading.error) << "\n";
                    return kUsageExitCode;
                }
                options.replaying = true;
                options.replayFile = file;
                options.replay = std::move(reading.replay);
            }
        } else if (argument == "--speed") {
            std::uint32_t speed = 0;
            // Does not use hasValue, so --speed -3 is answered with the allowed range. At the end
            // of the line the value is empty, which from_chars fails to read, so it gets the same
            // message.
            const std::string_view value = i + 1 < arguments.size() ? arguments[++i] : "";
            const auto result = std::from_chars(value.data(), value.data() + value.size(), speed);
            // All of the text must be a number: for 3x the reading stops at the x, before the end,
            // and is refused. A number too large for speed comes back as an error in ec.
            if (result.ec != std::errc() || result.ptr != value.data() + value.size() ||
                speed < 1 || speed > kFastestSpeed) {
                err << "labyrinth: --speed takes a whole number from 1 to " << kFastestSpeed
                    << "\n";
                return kUsageExitCode;
            }
            options.speed = speed;
            speedGiven = true;
        } else {
            // Keeps folders, --help and unknown options in their order for prepareStart to judge.
            rest.push_back(argument);
        }
    }
    // These combinations are checked after the loop, so the order in which the player typed the
    // options does not matter.
    if (!options.record.empty() && options.replaying) {
        err << "labyrinth: --record and --replay do not go together\n";
        return kUsageExitCode;
    }
    if (speedGiven && !options.replaying) {
        err << "labyrinth: --speed is for --replay\n";
        return kUsageExitCode;
    }
    // A replay of a pack plays that pack unless a folder is named.
    if (!packGiven && options.replaying && rest.empty() && !options.replay.pack.empty()) {
        options.pack = options.replay.pack;
        packGiven = true;
    }
    if (packGiven) {
        if (!rest.empty()) {
            err << "labyrinth: a pack or a level folder, not both\n";
            return kUsageExitCode;
        }
        const fs::path folder = packsFolder(program);
        // The name is tested before it is joined to the folder, including a name that came out of
        // a replay file.
        if (!packName(options.pack) || folder.empty() || !isFolder(folder / options.pack)) {
            err << "labyrinth: no pack named " << console::printableText(options.pack)
                << "; labyrinth --pack lists them\n";
            return kUsageExitCode;
        }
        // The path is stored in options because arguments holds only views. options.packFolder
        // must not change while the caller still uses that list.
        options.packFolder = (folder / options.pack).string();
        rest.push_back(options.packFolder);
    }
    arguments = rest;
    return std::nullopt;
}

// Moves the keys and their line numbers out of options, so it can be called only once for a
// replay.
std::optional<int> startPlayOptions(PlayOptions& options, const fs::path& folder,
                                    std::ostream& err) {
    if (options.replaying) {
        const std::string mismatch = replayMismatch(options.replay.files, levelFilesHere(folder));
        if (!mismatch.empty()) {
            err << "labyrinth: " << console::printableText(options.replayFile)
                << " was made on other levels: "
                << console::printableText(mismatch) << "\n";
            return kUsageExitCode;
        }
        console::Playback playback;
        playback.keys = std::move(options.replay.keys);
        playback.speed = options.speed;
        // The callbacks run after this function has returned, so they hold their own copies of the
        // texts instead of references to its locals.
        playback.onCutOff = [cut = options.replay.cut] {
            console::setExitNote(
                "labyrinth: the replay ends here: the run was cut off after its last key" +
                (cut.empty() ? std::string() : " (" + cut + ")"));
        };
        playback.onStopped = [] { console::setExitNote("labyrinth: replay stopped"); };
        playback.onRefused = [file = console::printableText(options.replayFile),
                              lines = std::move(options.replay.keyLines)](
                                 std::size_t key, std::uint32_t tick, std::uint32_t clock) {
            console::setExitNote("labyrinth: " + file + ": " +
                                 refusedKeyReason(lines, key, tick, clock));
        };
        console::startPlayback(std::move(playback));
        return std::nullopt;
    }
    if (options.record.empty()) return std::nullopt;
    // Refused here, before the terminal is taken, for a name the player mistyped; made new only
    // once the game has checked its terminal and level list, so a run that cannot start leaves
    // no file behind.
    const std::string shownName = console::printableText(options.record);
    // Comes before the test for an existing file, so a level file gets the message that says what
    // it is. It also catches a level that the list names but that is not on disk.
    if (const std::string read = readByTheGame(options.record, folder); !read.empty()) {
        err << "labyrinth: cannot record to " << shownName << ": it is " << read
            << ", which the game reads\n";
        return kUsageExitCode;
    }
    std::error_code error;
    // Looks at the name itself and not at a link's target, so a link that points nowhere also
    // counts as something there.
    if (fs::exists(fs::symlink_status(options.record, error))) {
        err << "labyrinth: cannot record to " << shownName
            << ": something is there already, and a recording never replaces a file\n";
        return kUsageExitCode;
    }
    // record was made absolute earlier, so a bare file name has a parent folder to test here.
    if (!fs::is_directory(fs::path(options.record).parent_path(), error)) {
        err << "labyrinth: cannot record to " << shownName << ": its folder is not there\n";
        return kUsageExitCode;
    }
    // Shared, because the start-up action and the two recording callbacks each hold the writer and
    // std::function needs its contents to be copyable. It lives until the last of them is gone.
    auto writer = std::make_shared<ReplayWriter>();
    // create can still fail after the checks above, since the disk may have changed in between. By
    // then the console is open, so the reason goes into the exit note. The header must be written
    // here, before the first key is read, and its own failure is caught by armCutNote.
    whenStartUpChecked([writer, file = options.record, pack = options.pack, folder] {
        if (!writer->create(file)) {
            console::setExitNote("labyrinth: cannot record to " + console::printableText(file) +
                                 ": it cannot be made new (something is there already, or its "
                                 "folder refuses a new file)");
            console::exitProcess(kUsageExitCode);
        }
        writer->header(kVersion, pack, levelFilesHere(folder));
        armCutNote(*writer);
    });
    // An empty note means that nothing is armed yet; with old text left in it, armCutNote would
    // return without setting the hook.
    cutNoteOnSignal.clear();
    console::Recording recording;
    recording.onKey = [writer](const console::TimedKey& key) {
        writer->key(key);
        armCutNote(*writer);
    };
    recording.onEnd = [writer](std::uint32_t tick, int code) {
        // The exit note says it from here on.
        sys::setFatalHook(nullptr);
        // end writes too and may itself fail, so the cut note is asked for only after it.
        writer->end(tick, code);
        if (const std::string note = writer->cutNote(); !note.empty())
            console::addExitNote("labyrinth: " + note);
    };
    console::startRecording(std::move(recording));
    return std::nullopt;
}
