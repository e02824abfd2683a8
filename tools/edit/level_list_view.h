// The level list of a folder (initialator.txt): every level with its verdict and the hit points a
// fresh player carries from level to level, and keys to open, add, remove and reorder levels.
// The list is written back in its counted format.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "system/files.h"
#include "level_io.h"
#include "level_list_data.h"

namespace edit {

class LevelListView {
public:
    // folder: where initialator.txt and its levels are.
    explicit LevelListView(std::string folder);

    void handleKey(int code);
    void draw();
    bool done() const { return done_; }

    // Opens a level in the editor and returns when the author leaves it, with an error text when
    // it could not open the level. Set by the program.
    std::function<std::string(const std::string& levelPath)> openLevel;
    // Plays the given levels, in order, as a list of their own; returns how it ended. Set by the
    // program; the tests set a stand-in.
    std::function<std::string(const std::vector<std::string>& levelTexts)> playTest;

    const std::vector<ListEntry>& entries() const { return list_.entries(); }
    std::size_t selected() const { return list_.selected(); }
    const std::string& message() const { return message_; }
    bool modified() const { return list_.modified(); }
    bool crlf() const { return list_.crlf(); }
    // Where the unsaved list goes when a signal ends the editor (recovery.h).
    const std::string& recoveryPath() const { return recoveryPath_; }
    bool save();
    // Works out every level's verdict and the chain of hit points. A level file is read and
    // analysed again only when it changed on disk (or the chain brings a player with hit points
    // its best path was not yet worked out for), so a key that edits the list of big levels
    // answers at once.
    void refresh();

private:
    // What the list knows of one level file while the file stays as it was.
    struct Facts {
        sys::FileStamp stamp;
        std::string verdict;
        bool playable = false;
        int leastHp = 0;
        std::map<int, int> hpOut;  // a player arriving with the key leaves with the value
    };
    enum class Prompt { None, Name, QuitUnsaved, Restore, Help };
    // loaded: the level, when this call had to read it.
    Facts& factsOf(const std::string& path, std::optional<Loaded>& loaded);
    int hpOutOf(const std::string& path, Facts& facts, int hpIn, std::optional<Loaded>& loaded);
    void key(int code);
    void promptKey(int code);
    void addLevel(const std::string& typed);
    void drawHelp();
    void playFromSelected();
    std::string levelPath(const std::string& name) const;
    std::string listPath() const;

    std::string folder_;
    std::string recoveryPath_;
    std::string recovered_;  // the recovery file's list, while its offer stands
    LevelListData list_;
    bool unreadable_ = false;  // something is there that is no regular file: never replaced
    bool done_ = false;
    sys::FileStamp stamp_;
    std::map<std::string, Facts> facts_;  // by the level file's path
    std::string message_;
    Prompt prompt_ = Prompt::None;
    std::string line_;
};

// What the fixed passwords do on a list of fewer than three levels.
std::string passwordNote(std::size_t levels);

// Why a level name cannot go into the list, or an empty text when it can.
std::string refuseName(const std::string& name);

}  // namespace edit
