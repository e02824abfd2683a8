// The level list being edited, apart from its screen: the names in order with what the analysis
// says of each, the selected one, and whether the list differs from the file. It reads and writes
// the counted format the game reads (initialator.txt).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace edit {

struct ListEntry {
    std::string name;
    std::string verdict;  // what the checker's analysis says of the level
    bool playable = false;
    int hpIn = 0;   // a fresh player on the best paths of the levels before arrives with this
    int hpOut = 0;  // and leaves with this
};

class LevelListData {
public:
    LevelListData() = default;
    // The names of a counted level list, read as the game reads them; its line ends kept.
    explicit LevelListData(const std::string& bytes);

    const std::vector<ListEntry>& entries() const { return entries_; }
    std::vector<ListEntry>& entries() { return entries_; }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    std::size_t selected() const { return selected_; }
    const ListEntry& current() const { return entries_[selected_]; }
    bool modified() const { return modified_; }
    bool crlf() const { return crlf_; }
    // The file's lines after the ones the game reads (notes, spare names), kept as they were.
    const std::string& unread() const { return unread_; }

    // Moves the selection; false at the list's ends.
    bool selectUp();
    bool selectDown();
    // A new entry after the selected one (the first, in an empty list), selected.
    void insertAfterSelected(std::string name);
    // Takes the selected entry off the list; false in an empty list.
    bool removeSelected();
    // Swaps the selected entry with its neighbour; false at the list's ends.
    bool moveSelected(bool up);
    // The names of another list's text (a recovery file), as unsaved changes.
    void replaceWith(const std::string& bytes);

    // The counted format: the number of levels, then one name a line, then the unread lines.
    std::string text() const;
    void markWritten() { modified_ = false; }

private:
    std::vector<ListEntry> entries_;
    std::string unread_;
    std::size_t selected_ = 0;
    bool crlf_ = false;
    bool modified_ = false;
};

}  // namespace edit
