/*
 * Shows and edits the list of levels in one folder, and works out for each level whether it can be
 * finished and with how many hit points the player leaves it. A caller's loop runs poll, then
 * draw, then handleKey, which sends a key either to the open prompt or to its action. Adding a
 * level or restoring a list ends in refresh, which walks the entries from the top and fills in
 * their verdicts from a cache kept by file path. Small files are analysed during that walk, while
 * a big one goes to a single worker whose result poll merges before it walks the list again. Apart
 * from that worker's own record, all state belongs to the thread that calls these methods.
 */
#include "level_list_view.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>

#include "analysis_thread.h"
#include "console/console.h"
#include "console/input_events.h"
#include "console/keys.h"
#include "level/level_list.h"
#include "judgement.h"
#include "level_io.h"
#include "line_prompt.h"
#include "message_lines.h"
#include "screen_text.h"
#include "system/input_file.h"
#include "text_util.h"

namespace edit {

namespace keys = console::keys;

namespace {

constexpr int kListTop = 2;
// The list fills rows 2 to 19. Row 21 holds the password note, row 22 the keys and rows 23 and 24
// the prompts, so a larger number here runs into them.
constexpr int kListRows = 18;
constexpr std::size_t kNameTyping = 240;  // a path to a level of another folder

constexpr std::uint16_t kText = 7;
constexpr std::uint16_t kTitle = 0x1F;
constexpr std::uint16_t kSelected = 0x70;
constexpr std::uint16_t kError = 12;
constexpr std::uint16_t kGood = 10;
constexpr std::uint16_t kWarning = 14;

// Text at a place, to the row's end at most and never moving the screen (screen_text.h).
void text(int column, int row, std::uint16_t attribute, std::string_view s) {
    rowText(column, row, attribute, s, console::kColumns);
}

std::string readBytes(const std::string& path, bool& opened) {
    std::string bytes;
    opened = readFile(path, bytes) == Read::Ok;
    return bytes;
}

}  // namespace

// The checks stop at the first reason found. The empty name must come first, because front() and
// back() need at least one character.
std::string refuseName(const std::string& name) {
    if (name.empty()) return "a level needs a file name";
    if (name.size() > static_cast<std::size_t>(kLevelNameFieldSize - 1))
        return "the name has " + std::to_string(name.size()) +
               " characters: the game reads at most 18 of a level's file name";
    if (name.front() == ' ' || name.back() == ' ')
        return "a name starting or ending with a blank is hard to tell from another";
    // The bytes are compared as unsigned char: where plain char is signed, a byte such as 0xE9
    // would be negative, count as less than 0x20 and be refused as a control character.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "a file name of control characters cannot be shown";
    return {};
}

// listPath() reads folder_, so folder_ has to be declared before recoveryPath_ in the class:
// members are initialised in the order of declaration, not in the order written here.
LevelListView::LevelListView(std::string folder)
    : folder_(std::move(folder)), recoveryPath_(edit::recoveryPath(listPath())) {
    bool opened = false;
    const std::string bytes = readBytes(listPath(), opened);
    const std::uint64_t digest = sys::digest(bytes);
    file_.emplace(listPath(), opened ? &digest : nullptr);
    // Three cases are kept apart: something is there but cannot be read, nothing is there, and a
    // list was read. Only the first sets unreadable_, which makes save() refuse and skips the
    // offers of recovery files below.
    if (!opened && sys::fileStamp(listPath()).exists) {
        unreadable_ = true;
        message_ = listPath() + " is there but does not open as a file: it is not written";
    } else if (!opened) {
        message_ =
            "no level list here yet: a adds a level, w writes " + std::string(kLevelListFile);
    } else {
        list_ = LevelListData(bytes);
        message_ = "Enter opens a level; ? for the keys";
        if (!list_.unread().empty())
            message_ =
                "the lines after the list's levels, which the game does not read, are "
                "kept when it is written";
    }
    if (!unreadable_) {
        const Recoveries found = findRecoveries(listPath());
        keepNotOffered(found);
        // An empty list file also reads as an empty text, so the single byte 0x01 is passed when
        // nothing was read, to keep the two cases apart.
        offers_ = RecoveryOffers(found.offers, opened ? bytes : std::string("\x01"));
    }
    if (offers_.ready()) prompt_.ask(Prompt::Restore);
    removeStaleSaves(listPath());
    refresh();
}

std::string LevelListView::listPath() const {
    return (std::filesystem::path(folder_) / kLevelListFile).lexically_normal().string();
}

namespace {

// What the list works out of one level file: read once, its verdict and, for a player arriving
// with hpIn hit points (none when negative), the hit points left at the exit.
LevelListView::Facts analyseLevel(const std::string& path, const sys::FileStamp& stamp, int hpIn) {
    LevelListView::Facts facts;
    facts.stamp = stamp;
    bool opened = false;
    const std::string bytes = readBytes(path, opened);
    if (!opened) {
        // Short enough for the verdict column; labyrinth-check says what the game does.
        facts.verdict = "does not open";
        return facts;
    }
    const Loaded loaded = readLevel(bytes);
    const check::Grid& g = loaded.model.grid();
    if (loaded.tooLarge) {
        facts.verdict = "too large to analyse";
    } else {
        const check::Judgement j = check::judge(g);
        switch (j.outcome) {
            case check::Outcome::NoCells:
                facts.verdict = "no cells: cannot be finished";
                break;
            case check::Outcome::NoExit:
                facts.verdict = "no exit";
                break;
            case check::Outcome::NoWay:
                facts.verdict = "no exit can be reached";
                break;
            case check::Outcome::NotAlive:
                facts.verdict = "the exit cannot be reached alive";
                break;
            case check::Outcome::Finishable:
                facts.playable = true;
                facts.leastHp = j.play.leastHp;
                facts.verdict = "needs " + std::to_string(j.play.leastHp) + " hp";
                // The best route is worked out only for a player who can survive. With leastHp 12,
                // an hpIn of 30 stores one entry under 30, while 10 or -1 leaves hpOut empty and
                // gives the verdict alone.
                if (hpIn >= j.play.leastHp) facts.hpOut[hpIn] = check::bestRoute(g, hpIn).hpAtExit;
                break;
        }
    }
    return facts;
}

}  // namespace

struct LevelListView::Worker {
#if LABYRINTH_EDIT_THREADS
    std::jthread thread;
#endif
    std::atomic<bool> finished{false};
    std::string path;
    Facts facts;
};

LevelListView::~LevelListView() = default;  // a running analysis is waited for

bool LevelListView::analysing() const {
    return worker_ != nullptr;
}

// When the stamp is the same, only new hit point results are added, so a level listed twice keeps
// both, say 30 -> 25 and 25 -> 20. When the stamp differs, the whole record is replaced, because
// results from the earlier contents no longer hold.
void LevelListView::merge(const std::string& path, Facts facts) {
    const auto known = facts_.find(path);
    if (known != facts_.end() && known->second.stamp == facts.stamp) {
        known->second.hpOut.insert(facts.hpOut.begin(), facts.hpOut.end());
        return;
    }
    facts_[path] = std::move(facts);
}

const LevelListView::Facts* LevelListView::known(const std::string& path, int hpIn) {
    // The stamp is taken before the read: a change while reading shows on the next refresh.
    const sys::FileStamp stamp = sys::fileStamp(path);
    const auto found = facts_.find(path);
    const bool current = found != facts_.end() && found->second.stamp == stamp;
    // A current record is enough when no route is needed for hpIn: the level cannot be finished,
    // the player arrives too weak (-1 counts as that), or this hpIn was worked out before. With
    // leastHp 12 and a result for 30, asking for 10 or 30 is answered from the cache, but 20 needs
    // another analysis.
    if (current && (hpIn < found->second.leastHp || !found->second.playable ||
                    found->second.hpOut.count(hpIn) > 0))
        return &found->second;
    // A small level is worked out at once; a big one beside the list (poll).
    if (stamp.size > kImmediateListBytes) return current ? &found->second : nullptr;
    merge(path, analyseLevel(path, stamp, hpIn));
    return &facts_[path];
}

// Carries hit points down the list while chain is true. A player arriving with 30 at a level that
// needs 12 and leaves 25 brings 25 to the next; if that one needs 40, its verdict gains "but
// arrives with 25" and the chain ends. Later levels still get a verdict, asked for with -1, but
// show no hit points. A missing name, an unplayable level or a pending analysis ends the chain
// too.
void LevelListView::refresh() {
    needed_.reset();
    int hp = check::kMaxHp;
    bool chain = true;
    for (ListEntry& entry : list_.entries()) {
        entry.playable = false;
        entry.hpIn = chain ? hp : 0;
        entry.hpOut = 0;
        if (entry.name.empty()) {
            entry.verdict = "no name: does not open";
            chain = false;
            continue;
        }
        const std::string path =
            (std::filesystem::path(folder_) / entry.name).lexically_normal().string();
        const Facts* facts = known(path, chain ? hp : -1);
        if (facts == nullptr) {
            entry.verdict = "analysing...";
            // Only the first entry that waits is remembered. The entries after it may depend on
            // its result, and the refresh that follows a finished analysis finds the next one to
            // do.
            if (!needed_) needed_ = Need{path, chain ? hp : -1};
            chain = false;
            continue;
        }
        entry.verdict = facts->verdict;
        entry.playable = facts->playable;
        if (!facts->playable) {
            chain = false;
        } else if (chain && hp >= facts->leastHp) {
            const auto out = facts->hpOut.find(hp);
            if (out == facts->hpOut.end()) {
                entry.verdict += ", its path being worked out";
                if (!needed_) needed_ = Need{path, hp};
                chain = false;
                continue;
            }
            entry.hpOut = out->second;
            hp = entry.hpOut;
        } else if (chain) {
            entry.verdict += ", but arrives with " + std::to_string(hp);
            chain = false;
        }
    }
    // While a worker is running nothing new is started; poll calls refresh again once it has
    // cleared worker_, and that call starts what is still needed.
    if (needed_ && worker_ == nullptr) startAnalysis();
}

void LevelListView::startAnalysis() {
    const Need need = *needed_;
    worker_ = std::make_unique<Worker>();
    worker_->path = need.path;
#if LABYRINTH_EDIT_THREADS
    Worker* worker = worker_.get();
    // The lambda holds its own copy of need, since a refresh in the meantime resets needed_. It
    // writes facts first and finished last: the release store here and the acquire load in poll
    // let the other thread read facts once it sees the flag.
    worker->thread = std::jthread([worker, need] {
        worker->facts = analyseLevel(need.path, sys::fileStamp(need.path), need.hpIn);
        worker->finished.store(true, std::memory_order_release);
    });
#else
    // Without threads the analysis runs at the next poll, once the list is drawn.
    (void)need;
#endif
}

bool LevelListView::poll() {
    if (worker_ == nullptr) return false;
#if LABYRINTH_EDIT_THREADS
    if (!worker_->finished.load(std::memory_order_acquire)) return false;
    if (worker_->thread.joinable()) worker_->thread.join();
#else
    worker_->facts = analyseLevel(worker_->path, sys::fileStamp(worker_->path), needed_->hpIn);
#endif
    // The result must be merged and worker_ cleared before refresh: refresh reads the merged
    // facts, and starts the next analysis only when worker_ is null.
    merge(worker_->path, std::move(worker_->facts));
    worker_.reset();
    refresh();
    return true;
}

void LevelListView::finishAnalysis() {
    // Each poll may start another analysis, hence the loop. Joining first means that finished is
    // already set, so poll takes the result instead of returning false; poll checks joinable()
    // because the thread may have been joined here.
    while (worker_ != nullptr) {
#if LABYRINTH_EDIT_THREADS
        worker_->thread.join();
#endif
        poll();
    }
}

std::string LevelListView::listText() const { return list_.text(); }

bool LevelListView::save() {
    std::string error;
    if (unreadable_) {
        message_ = "not written: " + listPath() + " does not open as a file";
        return false;
    }
    std::string why;
    // Each hurdle leaves the file as it is and returns false with a reason in message_. The quit
    // prompt relies on that result: it ends the view only when save() returns true.
    switch (file_->hurdle(0, why)) {
        case SavedFile::Hurdle::None:
            break;
        case SavedFile::Hurdle::Changed:
            message_ = "not written: the level list changed on disk since it was read";
            return false;
        case SavedFile::Hurdle::ReadOnly:
            message_ = "not written: " + listPath() + " is read-only";
            return false;
        case SavedFile::Hurdle::HardLinks:
            message_ = "not written: " + listPath() +
                       " has other names (hard links), which writing it would part from it";
            return false;
        case SavedFile::Hurdle::Refused:
            message_ = why;
            return false;
    }
    if (!file_->write(listText(), error)) {
        message_ = "not written: " + error + "; save elsewhere";
        return false;
    }
    list_.markWritten();
    message_ = "wrote " + listPath();
    return true;
}

void LevelListView::handleKey(int code) {
    if (code == keys::kPrefixKeypad || code == keys::kPrefixExtended) {
        // The second code is read even while a prompt is open; left unread, it would arrive next
        // as a key of its own. On the help page such a key closes the page and is then carried
        // out, whereas a plain key only closes it.
        const int second = console::readKey();
        if (prompt_.is(Prompt::Help)) prompt_.close();
        if (prompt_.open()) return;
        if (second == keys::kMouse && code == keys::kPrefixKeypad) return;  // no mouse here
        return dispatch(afterPrefix(second));
    }
    if (prompt_.open()) return promptKey(code);
    dispatch(code);
}

std::string LevelListView::levelPath(const std::string& name) const {
    return (std::filesystem::path(folder_) / name).lexically_normal().string();
}

void LevelListView::playFromSelected() {
    if (list_.empty()) {
        message_ = "no levels to play: a adds one";
        return;
    }
    if (!playTest) {
        message_ = "play-test is not available here";
        return;
    }
    // The game always starts at the first level of its list: a list of its own that starts at
    // the selected level plays from there.
    std::vector<std::string> texts;
    const std::vector<ListEntry>& entries = list_.entries();
    // Every level is read before the game starts, so one that does not open stops the whole
    // play-test. With the third of five levels selected, levels 3, 4 and 5 are passed on, with
    // their contents as they are on disk.
    for (std::size_t i = list_.selected(); i < entries.size(); ++i) {
        std::string bytes;
        if (entries[i].name.empty() || readFile(levelPath(entries[i].name), bytes) != Read::Ok) {
            message_ =
                "not played: " +
                (entries[i].name.empty() ? std::string("a level with no name") : entries[i].name) +
                " does not open";
            return;
        }
        texts.push_back(std::move(bytes));
    }
    message_ = playTest(texts) + " (from level " + std::to_string(list_.selected() + 1) + ", " +
               list_.current().name + ")";
}

void LevelListView::promptKey(int code) {
    const Answer answer = answerOf(code);
    if (prompt_.is(Prompt::Restore)) {
        if (answer == Answer::None) return;
        // The path is copied before next() moves on to the following offer, because the messages
        // and supersede() still need it.
        const std::string path = offers_.front().path;
        const std::string text = offers_.next();
        if (answer == Answer::Yes) {
            list_.replaceWith(text);
            message_ = "restored the unsaved level list from " + path + ": w writes it";
            refresh();
        } else if (answer == Answer::Discard) {
            message_ = sys::removeFile(path) ? "discarded " + path : "could not remove " + path;
        } else {
            message_ =
                "kept " + path + " until the list is written, or d at its next offer discards it";
        }
        file_->supersede(path);
        if (offers_.ready())
            prompt_.ask(Prompt::Restore);
        else
            prompt_.close();
        return;
    }
    if (prompt_.is(Prompt::Help)) {
        prompt_.close();
        return;
    }
    if (prompt_.is(Prompt::QuitUnsaved)) {
        if (answer == Answer::Yes) {
            prompt_.close();
            if (save()) done_ = true;
        } else if (answer == Answer::No) {
            done_ = true;
        } else if (answer == Answer::Back) {
            prompt_.close();
        }
        return;
    }
    const LineKey typed = prompt_.type(code, kNameTyping);
    if (typed == LineKey::Cancelled) prompt_.close();
    // Enter does not close the prompt here. addLevel closes it once the name is accepted, so a
    // refused line stays open for editing.
    if (typed == LineKey::Entered) addLevel(prompt_.line());
}

namespace {

bool hasFolderPart(const std::string& typed) {
#ifdef _WIN32
    return typed.find_first_of("/\\:") != std::string::npos;
#else
    return typed.find('/') != std::string::npos;
#endif
}

}  // namespace

void LevelListView::addLevel(const std::string& typed) {
    std::string name = typed;
    std::string note;
    // A name the game reads beside the list, in a folder below it too, stays a name.
    const bool besideTheList = refuseName(typed).empty() && sys::fileStamp(levelPath(typed)).exists;
    if (hasFolderPart(typed) && !besideTheList) {
        // A level of another folder: the game reads names beside its list, so the file is
        // copied here under its own name.
        name = std::filesystem::path(typed).filename().string();
        // The shortened name is checked again, since it can still be too long or even empty:
        // "levels/" has no file name after its last slash.
        if (const std::string why = refuseName(name); !why.empty()) {
            message_ = "refused: " + why;
            return;
        }
        std::string bytes;
        // The typed path is opened as given, so a relative one counts from the working directory,
        // while levelPath counts from folder_.
        const Read read = readFile(typed, bytes);
        if (read != Read::Ok) {
            message_ = "refused: " + typed +
                       (read == Read::Missing ? " is not there" : " does not open as a file");
            return;
        }
        // A file of the same name beside the list is never replaced by the copy, because it may be
        // a different level.
        if (sys::fileStamp(levelPath(name)).exists) {
            message_ = "refused: " + name + " is already beside the list (its name alone adds it)";
            return;
        }
        std::string error;
        if (!sys::saveAtomically(levelPath(name), bytes, error)) {
            message_ = "refused: " + name + " could not be copied here: " + error;
            return;
        }
        note = " (copied here from " + typed + ")";
    } else if (const std::string why = refuseName(name); !why.empty()) {
        message_ = "refused: " + why;
        return;
    } else {
        note = sys::fileStamp(levelPath(name)).exists
                   ? std::string()
                   : std::string(" (a new file is made on its first save)");
    }
    prompt_.close();
    list_.insertAfterSelected(name);
    message_ = "added " + name + ": Enter opens it" + note;
    refresh();
}

// Meant for lists of fewer than three levels, the only ones draw calls it for; an empty list gets
// the same text as a list of one.
std::string passwordNote(std::size_t levels) {
    // A password naming a level beyond the list starts the game at level 1.
    if (levels == 2)
        return "two levels: opal starts level 2; wren names no level, so it starts level 1";
    return "fewer than two levels: opal and wren name no level here, so both start level 1";
}

void LevelListView::draw() {
    console::setTextAttribute(kText);
    console::clearScreen();
    if (prompt_.is(Prompt::Help)) return drawHelp();
    text(0, 0, kTitle, std::string(console::kColumns, ' '));
    // A long path gives way in its middle, so that the mark of unsaved changes and the count stay.
    const std::string after =
        std::string(list_.modified() ? " *" : "") + "  " +
        check::plural(static_cast<std::int64_t>(list_.size()), "level", "levels");
    text(0, 0, kTitle,
         middleShortened(listPath(), console::kColumns > static_cast<int>(after.size())
                                         ? console::kColumns - after.size()
                                         : 0) +
             after);
    text(0, 1, kText, "  #  file               verdict                              hp in  out");
    const std::size_t selected = list_.selected();
    // Scrolls just far enough to keep the selected level on the last row: with index 20 selected,
    // first is 3 and indexes 3 to 20 are shown.
    const std::size_t first = selected >= kListRows ? selected - kListRows + 1 : 0;
    for (std::size_t i = first; i < list_.size() && i < first + kListRows; ++i) {
        const ListEntry& e = list_.entries()[i];
        const int row = kListTop + static_cast<int>(i - first);
        std::string number = std::to_string(i + 1);
        number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
        // The widths add up to the columns used below: 3 for the number, 2 blanks and 19 for the
        // name put the verdict at 24, and its 37 put the hit points at 61. Change one and the
        // others, with the heading, must follow.
        std::string name = e.name.substr(0, 18);
        name.resize(19, ' ');
        std::string verdict = e.verdict.substr(0, 36);
        verdict.resize(37, ' ');
        const std::uint16_t attribute = i == selected ? kSelected : kText;
        text(0, row, attribute, number + "  " + name);
        text(24, row, i == selected ? kSelected : (e.playable ? kGood : kError), verdict);
        // A playable level beyond the end of the chain has hpOut 0, so it shows its verdict
        // without hit points.
        if (e.playable && e.hpOut > 0)
            text(61, row, attribute, std::to_string(e.hpIn) + " -> " + std::to_string(e.hpOut));
    }
    if (list_.size() < 3) text(0, 21, kWarning, passwordNote(list_.size()));
    text(0, 22, kText, keysLine());
    if (prompt_.is(Prompt::Name)) {
        const std::string& line = prompt_.line();
        // The line's end stays in sight when a long path is typed.
        const std::string label = "Add: a name here (at most 18 characters) or a path: ";
        // The label takes 52 columns and one stays free, so on 80 columns the last 27 characters
        // of the typed line are shown.
        const std::size_t room = console::kColumns - 1 - label.size();
        text(0, 24, kWarning,
             label + (line.size() > room ? line.substr(line.size() - room) : line));
    } else if (prompt_.is(Prompt::QuitUnsaved))
        text(0, 24, kWarning, "The list has unsaved changes. Write it? y / n, Esc goes back");
    else if (prompt_.is(Prompt::Restore)) {
        // Which file, of when and how big, above the question.
        std::string offer = offerLine(offers_.front(), console::kColumns);
        offer.resize(console::kColumns, ' ');
        text(0, 23, kWarning, offer);
        text(0, 24, kWarning,
             "Recovered unsaved list here. Restore it? y restores, n keeps it, d discards it");
    } else {
        drawMessage(0, console::kRows - 1, 2, console::kColumns, kText, message_);
    }
}

}  // namespace edit
