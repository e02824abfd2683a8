/*
 * Splits a list file into the names the game's reader finds and the text after them, and joins the
 * two again on writing. The editing calls change just the names and mark the list modified. They
 * keep the selection below the size while there are entries, which current() relies on; in an
 * empty list it is 0.
 */
#include "level_list_data.h"

#include <sstream>
#include <utility>

#include "level/level_list.h"
#include "level/text_reader.h"

namespace edit {

namespace {

std::vector<ListEntry> entriesOf(const std::string& bytes) {
    std::istringstream in(bytes);
    TextReader reader(in);
    const LevelList list = readLevelList(reader);
    std::vector<ListEntry> entries;
    for (std::int32_t i = 0; i < list.count; ++i) {
        ListEntry entry;
        // Verdict and hit points keep their defaults, as the file holds names alone.
        entry.name = list.names[i].text;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// What follows the lines the game reads: the count's line and one line per name.
std::string unreadLines(const std::string& bytes, std::size_t names) {
    std::size_t at = 0;
    // For "2\na\nb\nnotes" three line ends are passed and "notes" remains.
    for (std::size_t line = 0; line < names + 1; ++line) {
        const std::size_t lf = bytes.find('\n', at);
        if (lf == std::string::npos) return {};
        at = lf + 1;
    }
    return bytes.substr(at);
}

}  // namespace

// entries_ must stay declared before unread_, whose start depends on the number of names.
LevelListData::LevelListData(const std::string& bytes)
    : entries_(entriesOf(bytes)), unread_(unreadLines(bytes, entries_.size())) {
    const std::size_t lf = bytes.find('\n');
    crlf_ = lf != std::string::npos && lf > 0 && bytes[lf - 1] == '\r';
}

bool LevelListData::selectUp() {
    if (selected_ == 0) return false;
    --selected_;
    return true;
}

bool LevelListData::selectDown() {
    // Adding 1 instead of taking it from the size avoids unsigned wrap in an empty list.
    if (selected_ + 1 >= entries_.size()) return false;
    ++selected_;
    return true;
}

void LevelListData::insertAfterSelected(std::string name) {
    const std::size_t at = entries_.empty() ? 0 : selected_ + 1;
    ListEntry entry;
    entry.name = std::move(name);
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    selected_ = at;
    modified_ = true;
}

bool LevelListData::removeSelected() {
    if (entries_.empty()) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(selected_));
    // Taking off the last of three leaves selection 2 beyond size 2, so it steps back to 1.
    if (selected_ > 0 && selected_ >= entries_.size()) --selected_;
    modified_ = true;
    return true;
}

bool LevelListData::moveSelected(bool up) {
    if (up ? selected_ == 0 : selected_ + 1 >= entries_.size()) return false;
    const std::size_t other = up ? selected_ - 1 : selected_ + 1;
    std::swap(entries_[selected_], entries_[other]);
    selected_ = other;
    modified_ = true;
    return true;
}

// Line ends stay those of the list first read.
void LevelListData::replaceWith(const std::string& bytes) {
    entries_ = entriesOf(bytes);
    unread_ = unreadLines(bytes, entries_.size());
    selected_ = 0;
    modified_ = true;
}

std::string LevelListData::text() const {
    const char* end = crlf_ ? "\r\n" : "\n";
    // The count is made anew from the entries, so it follows insertions and removals.
    std::string out = std::to_string(entries_.size()) + end;
    for (const ListEntry& e : entries_) out += e.name + end;
    return out + unread_;
}

}  // namespace edit
