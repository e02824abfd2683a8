#include "level_list_view.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>

#include "console/console.h"
#include "console/input_events.h"
#include "console/keys.h"
#include "level/level_list.h"
#include "level/text_reader.h"
#include "level_io.h"
#include "line_prompt.h"
#include "system/input_file.h"
#include "text_util.h"

namespace edit {

namespace keys = console::keys;

namespace {

constexpr int kListTop = 2;
constexpr int kListRows = 18;
constexpr std::size_t kNameTyping = 40;

constexpr std::uint16_t kText = 7;
constexpr std::uint16_t kTitle = 0x1F;
constexpr std::uint16_t kSelected = 0x70;
constexpr std::uint16_t kError = 12;
constexpr std::uint16_t kGood = 10;
constexpr std::uint16_t kWarning = 14;

void text(int column, int row, std::uint16_t attribute, std::string_view s) {
    const int width = console::kColumns - column;
    if (width <= 0) return;
    console::setCursorPosition({static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)});
    console::setTextAttribute(attribute);
    console::write(s.substr(0, static_cast<std::size_t>(width)));
}

std::string readBytes(const std::string& path, bool& opened) {
    std::string bytes;
    opened = readFile(path, bytes) == Read::Ok;
    return bytes;
}

}  // namespace

std::string refuseName(const std::string& name) {
    if (name.empty()) return "a level needs a file name";
    if (name.size() > static_cast<std::size_t>(kLevelNameFieldSize - 1))
        return "the name has " + std::to_string(name.size()) +
               " characters: the game reads at most 18 of a level's file name";
    if (name.front() == ' ' || name.back() == ' ')
        return "a name starting or ending with a blank is hard to tell from another";
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return "a file name of control characters cannot be shown";
    return {};
}

// The names of a counted level list, read as the game reads them.
std::vector<ListEntry> entriesOf(const std::string& bytes) {
    std::istringstream in(bytes);
    TextReader reader(in);
    const LevelList list = readLevelList(reader);
    std::vector<ListEntry> entries;
    for (std::int32_t i = 0; i < list.count; ++i) {
        ListEntry entry;
        entry.name = list.names[i].text;
        entries.push_back(std::move(entry));
    }
    return entries;
}

LevelListView::LevelListView(std::string folder)
    : folder_(std::move(folder)), recoveryPath_(listPath() + ".recovery") {
    bool opened = false;
    const std::string bytes = readBytes(listPath(), opened);
    stamp_ = sys::fileStamp(listPath());
    if (!opened && stamp_.exists) {
        unreadable_ = true;
        message_ = listPath() + " is there but does not open as a file: it is not written";
    } else if (!opened) {
        message_ =
            "no level list here yet: a adds a level, w writes " + std::string(kLevelListFile);
    } else {
        const std::size_t lf = bytes.find('\n');
        crlf_ = lf != std::string::npos && lf > 0 && bytes[lf - 1] == '\r';
        entries_ = entriesOf(bytes);
        message_ = "Enter opens a level; ? for the keys";
    }
    bool recovered = false;
    const std::string recovery = readBytes(recoveryPath_, recovered);
    if (recovered && !unreadable_) {
        recovered_ = recovery;
        prompt_ = Prompt::Restore;
    }
    refresh();
}

std::string LevelListView::listPath() const {
    return (std::filesystem::path(folder_) / kLevelListFile).lexically_normal().string();
}

LevelListView::Facts& LevelListView::factsOf(const std::string& path,
                                             std::optional<Loaded>& loaded) {
    // The stamp is taken before the read: a change while reading shows on the next refresh.
    const sys::FileStamp stamp = sys::fileStamp(path);
    const auto known = facts_.find(path);
    if (known != facts_.end() && known->second.stamp == stamp) return known->second;
    Facts& facts = facts_[path];
    facts = Facts{};
    facts.stamp = stamp;
    bool opened = false;
    const std::string bytes = readBytes(path, opened);
    if (!opened) {
        // Short enough for the verdict column; labyrinth-check says what the game does.
        facts.verdict = "does not open";
        return facts;
    }
    loaded = readLevel(bytes);
    const check::Grid& g = loaded->model.grid();
    if (loaded->tooLarge) {
        facts.verdict = "too large to analyse";
    } else if (g.types.empty()) {
        facts.verdict = "no cells: cannot be finished";
    } else {
        const check::Playability play = check::analyse(g);
        if (!play.hasExit) {
            facts.verdict = "no exit";
        } else if (!play.reachable) {
            facts.verdict = "no exit can be reached";
        } else if (play.leastHp > check::kMaxHp) {
            facts.verdict = "the exit cannot be reached alive";
        } else {
            facts.playable = true;
            facts.leastHp = play.leastHp;
            facts.verdict = "needs " + std::to_string(play.leastHp) + " hp";
        }
    }
    return facts;
}

// loaded: the level as factsOf just read it, or nothing when its facts were known; then the file
// is read again.
int LevelListView::hpOutOf(const std::string& path, Facts& facts, int hpIn,
                           std::optional<Loaded>& loaded) {
    const auto known = facts.hpOut.find(hpIn);
    if (known != facts.hpOut.end()) return known->second;
    if (!loaded) {
        bool opened = false;
        const std::string bytes = readBytes(path, opened);
        if (opened) loaded = readLevel(bytes);
    }
    const int hpOut = loaded && !loaded->tooLarge
                          ? check::bestRoute(loaded->model.grid(), hpIn).hpAtExit
                          : 0;
    facts.hpOut[hpIn] = hpOut;
    return hpOut;
}

void LevelListView::refresh() {
    int hp = check::kMaxHp;
    bool chain = true;
    for (ListEntry& entry : entries_) {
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
        std::optional<Loaded> loaded;
        Facts& facts = factsOf(path, loaded);
        entry.verdict = facts.verdict;
        entry.playable = facts.playable;
        if (!facts.playable) {
            chain = false;
        } else if (chain && hp >= facts.leastHp) {
            entry.hpOut = hpOutOf(path, facts, hp, loaded);
            hp = entry.hpOut;
        } else if (chain) {
            entry.verdict += ", but arrives with " + std::to_string(hp);
            chain = false;
        }
    }
}

bool LevelListView::save() {
    std::string error;
    if (unreadable_) {
        message_ = "not written: " + listPath() + " does not open as a file";
        return false;
    }
    if (sys::fileStamp(listPath()) != stamp_) {
        message_ = "not written: the level list changed on disk since it was read";
        return false;
    }
    const char* end = crlf_ ? "\r\n" : "\n";
    std::string out = std::to_string(entries_.size()) + end;
    for (const ListEntry& e : entries_) out += e.name + end;
    if (!sys::saveAtomically(listPath(), out, error)) {
        message_ = "not written: " + error;
        return false;
    }
    stamp_ = sys::fileStamp(listPath());
    modified_ = false;
    // The recovery file is older than what is now written.
    if (sys::fileStamp(recoveryPath_).exists) sys::removeFile(recoveryPath_);
    message_ = "wrote " + listPath();
    return true;
}

void LevelListView::handleKey(int code) {
    if (code == keys::kPrefixKeypad || code == keys::kPrefixExtended) {
        const int second = console::readKey();
        if (prompt_ != Prompt::None) return;
        if (second == keys::kMouse && code == keys::kPrefixKeypad) return;  // no mouse here
        if (second == keys::kUp && selected_ > 0) --selected_;
        if (second == keys::kDown && selected_ + 1 < entries_.size()) ++selected_;
        return;
    }
    if (prompt_ != Prompt::None) return promptKey(code);
    key(code);
}

void LevelListView::key(int code) {
    switch (code) {
        case keys::kEnter:
            if (entries_.empty()) return;
            if (!refuseName(entries_[selected_].name).empty()) {
                message_ = refuseName(entries_[selected_].name);
                return;
            }
            if (openLevel) {
                const std::string error =
                    openLevel((std::filesystem::path(folder_) / entries_[selected_].name)
                                  .lexically_normal()
                                  .string());
                message_ = error.empty() ? "back from " + entries_[selected_].name : error;
            }
            refresh();
            return;
        case 'a':
            prompt_ = Prompt::Name;
            line_.clear();
            return;
        case 'x':
            if (entries_.empty()) return;
            message_ = "removed " + entries_[selected_].name + " from the list (the file stays)";
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(selected_));
            if (selected_ > 0 && selected_ >= entries_.size()) --selected_;
            modified_ = true;
            refresh();
            return;
        case '[':
        case ']': {
            const bool up = code == '[';
            if (entries_.size() < 2 || (up && selected_ == 0) ||
                (!up && selected_ + 1 >= entries_.size()))
                return;
            const std::size_t other = up ? selected_ - 1 : selected_ + 1;
            std::swap(entries_[selected_], entries_[other]);
            selected_ = other;
            modified_ = true;
            refresh();
            return;
        }
        case 'w':
        case keys::kCtrlS:
            save();
            return;
        case 'q':
            if (modified_) {
                prompt_ = Prompt::QuitUnsaved;
                return;
            }
            done_ = true;
            return;
        default:
            return;
    }
}

void LevelListView::promptKey(int code) {
    if (prompt_ == Prompt::Restore) {
        if (code == 'y' || code == 'Y') {
            entries_ = entriesOf(recovered_);
            selected_ = 0;
            modified_ = true;
            message_ = "restored the unsaved level list from " + recoveryPath_ + ": w writes it";
            refresh();
        } else if (code == 'n' || code == 'N' || code == keys::kEscape) {
            message_ = "kept " + recoveryPath_ + " as it is; writing the list removes it";
        } else {
            return;
        }
        prompt_ = Prompt::None;
        recovered_.clear();
        return;
    }
    if (prompt_ == Prompt::QuitUnsaved) {
        if (code == 'y' || code == 'Y') {
            prompt_ = Prompt::None;
            if (save()) done_ = true;
        } else if (code == 'n' || code == 'N') {
            done_ = true;
        } else if (code == keys::kEscape) {
            prompt_ = Prompt::None;
        }
        return;
    }
    const LineKey typed = typeInto(line_, code, kNameTyping);
    if (typed == LineKey::Cancelled) prompt_ = Prompt::None;
    if (typed == LineKey::Entered) {
        const std::string why = refuseName(line_);
        if (!why.empty()) {
            message_ = "refused: " + why;
            return;
        }
        prompt_ = Prompt::None;
        const std::size_t at = entries_.empty() ? 0 : selected_ + 1;
        ListEntry entry;
        entry.name = line_;
        entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        selected_ = at;
        modified_ = true;
        message_ = "added " + line_ + ": Enter opens it (a new file is made on its first save)";
        refresh();
    }
}

void LevelListView::draw() {
    console::setTextAttribute(kText);
    console::clearScreen();
    text(0, 0, kTitle, std::string(console::kColumns, ' '));
    text(0, 0, kTitle,
         listPath() + (modified_ ? " *" : "") + "  " +
             check::plural(static_cast<std::int64_t>(entries_.size()), "level", "levels"));
    text(0, 1, kText, "  #  file               verdict                              hp in  out");
    const std::size_t first = selected_ >= kListRows ? selected_ - kListRows + 1 : 0;
    for (std::size_t i = first; i < entries_.size() && i < first + kListRows; ++i) {
        const ListEntry& e = entries_[i];
        const int row = kListTop + static_cast<int>(i - first);
        std::string number = std::to_string(i + 1);
        number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
        std::string name = e.name.substr(0, 18);
        name.resize(19, ' ');
        std::string verdict = e.verdict.substr(0, 36);
        verdict.resize(37, ' ');
        const std::uint16_t attribute = i == selected_ ? kSelected : kText;
        text(0, row, attribute, number + "  " + name);
        text(24, row, i == selected_ ? kSelected : (e.playable ? kGood : kError), verdict);
        if (e.playable && e.hpOut > 0)
            text(61, row, attribute, std::to_string(e.hpIn) + " -> " + std::to_string(e.hpOut));
    }
    if (entries_.size() < 3)
        text(0, 21, kWarning,
             "fewer than three levels: the passwords opal and wren start levels 2 "
             "and 3");
    text(0, 22, kText, "Enter open  a add  x remove  [ ] move up/down  w write list  q quit");
    if (prompt_ == Prompt::Name)
        text(0, 24, kWarning, "New level's file name (at most 18 characters): " + line_);
    else if (prompt_ == Prompt::QuitUnsaved)
        text(0, 24, kWarning, "The list has unsaved changes. Write it? y / n, Esc goes back");
    else if (prompt_ == Prompt::Restore)
        text(0, 24, kWarning, "A recovery file of an unsaved level list is here. Restore it? y / n");
    else
        text(0, 24, kText, message_);
}

}  // namespace edit
