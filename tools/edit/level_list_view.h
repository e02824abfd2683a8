// The level list of a folder (initialator.txt): every level with its verdict and the hit points a
// fresh player carries from level to level, and keys to open, add, remove and reorder levels.
// The list is written back in its counted format.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "key_table.h"
#include "level_io.h"
#include "level_list_data.h"
#include "line_prompt.h"
#include "recovery.h"
#include "saved_file.h"
#include "system/files.h"

namespace edit {

class LevelListView final : public RecoverableList {
public:
    // folder: where initialator.txt and its levels are.
    explicit LevelListView(std::string folder);
    ~LevelListView();
    LevelListView(const LevelListView&) = delete;
    LevelListView& operator=(const LevelListView&) = delete;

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
    bool modified() const override { return list_.modified(); }
    bool crlf() const { return list_.crlf(); }
    // Where the unsaved list goes when a signal ends the editor (recovery.h).
    const std::string& recoveryPath() const { return recoveryPath_; }
    std::string listPath() const override;
    // The list as it is written: the count, the names, and after them every line of the file
    // the game does not read, as it was.
    std::string listText() const override;
    bool save();
    // Works out every level's verdict and the chain of hit points. A level file is read and
    // analysed again only when it changed on disk (or the chain brings a player with hit points
    // its best path was not yet worked out for), so a key that edits the list of big levels
    // answers at once. A small level is analysed here; a big one on a thread of its own, one at
    // a time, while the list shows "analysing..." for it.
    void refresh();
    // Takes a finished analysis of a big level and starts the next; true when the list changed.
    bool poll();
    bool analysing() const;
    // Waits for every analysis still to come (for the tests).
    void finishAnalysis();

    // Every key of the list with its help line and action.
    static KeyTable<LevelListView> keyTable();

    // A level file bigger than this (a 200 x 200 level and its caption) is analysed beside the
    // list.
    static constexpr std::int64_t kImmediateListBytes = 48 * 1024;

    // What the list knows of one level file while the file stays as it was.
    struct Facts {
        sys::FileStamp stamp;
        std::string verdict;
        bool playable = false;
        int leastHp = 0;
        std::map<int, int> hpOut;  // a player arriving with the key leaves with the value
    };

private:
    struct Keys;  // the key table's actions reach into the list
    // The next analysis a big level waits for: its facts, and its hit points out for hpIn.
    struct Need {
        std::string path;
        int hpIn = -1;
    };
    struct Worker;
    // The facts of a level as it is now, worked out here when it is small; nullptr while a big
    // one waits for its analysis.
    const Facts* known(const std::string& path, int hpIn);
    void merge(const std::string& path, Facts facts);
    void startAnalysis();
    void dispatch(int code);
    void promptKey(int code);
    void addLevel(const std::string& typed);
    void drawHelp();
    static std::string keysLine();
    void playFromSelected();
    std::string levelPath(const std::string& name) const;

    std::string folder_;
    std::string recoveryPath_;
    RecoveryOffers offers_;  // the recovery files still to offer, the first one shown
    LevelListData list_;
    bool unreadable_ = false;  // something is there that is no regular file: never replaced
    bool done_ = false;
    std::optional<SavedFile> file_;
    std::map<std::string, Facts> facts_;  // by the level file's path
    std::optional<Need> needed_;
    std::unique_ptr<Worker> worker_;
    std::string message_;
    PromptState prompt_;
};

// What the fixed passwords do on a list of fewer than three levels.
std::string passwordNote(std::size_t levels);

// Why a level name cannot go into the list, or an empty text when it can.
std::string refuseName(const std::string& name);

}  // namespace edit
