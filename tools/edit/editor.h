// The editor on one level: the cursor, the modes and prompts, the keys, and the two views drawn
// through the console. It owns the model and the level's file; it knows no terminal, so the
// tests drive it with key codes on the test console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/input_events.h"
#include "level_io.h"
#include "model.h"
#include "system/files.h"
#include "verdict.h"

namespace edit {

// The tiles the digit keys put down, in the palette's order.
inline constexpr std::int32_t kPalette[] = {0, 1, 2, 3, 4, 6};

enum class View { Plan, Game };

class Editor {
public:
    // path: the level file; loaded: what readLevel made of it (or a fresh level for a new file).
    Editor(std::string path, Loaded loaded, bool isNew);

    // One key as the console delivers it; a prefix code reads the key's own code at once.
    void handleKey(int code);
    // No key came for a while: run the analysis a big level waits for, now or (idleInBackground)
    // beside the editor; poll takes its result, true when the verdict changed.
    void idle();
    void idleInBackground();
    bool poll();
    void draw();
    bool done() const { return done_; }

    // Play-test: runs the game on the given level file (in a folder of its own); returns a
    // message for the status line. Set by the program; the tests set a stand-in.
    std::function<std::string(const std::string& levelText)> playTest;

    Model& model() { return model_; }
    const Model& model() const { return model_; }
    check::Square cursor() const { return cursor_; }
    View view() const { return view_; }
    const std::string& message() const { return message_; }
    const Verdict& verdict() const { return verdict_; }
    const std::string& path() const { return path_; }
    bool crlf() const { return crlf_; }
    // The recovery file beside the level.
    const std::string& recoveryPath() const { return recoveryPath_; }
    // Offers the recovery file found on opening; call before the first key.
    void offerRecovery(const std::string& recoveredText);

    // Saves now (the save key's work); false with a message when it failed or was refused.
    bool save(bool overwriteChanged = false);

private:
    enum class Prompt {
        None,
        Caption,
        Resize,
        QuitUnsaved,
        OverwriteChanged,
        Restore,
        Help,
        Notes
    };

    void key(int code);
    void extendedKey(int code);
    void promptKey(int code);
    void moveCursor(std::int32_t dx, std::int32_t dy);
    void jumpTo(std::int32_t x, std::int32_t y);
    void putTile(std::int32_t type);
    void endDrawing();
    void rectangleAction(int code);
    void playTestNow();
    void quit();
    void mouse(const console::MouseEvent& event);
    void say(std::string text) { message_ = std::move(text); }

    void drawPlan();
    void drawGame();
    void drawHelp();
    void drawNotes();
    void drawPrompt(int row);
    void drawPalette(int column, int row);
    int mapRows() const;
    std::string staleNote() const;
    std::string titleText() const;
    std::string modesText() const;
    std::string squareText() const;
    int mapColumns() const;

    std::string path_;
    std::string recoveryPath_;
    bool crlf_ = false;
    sys::FileStamp stamp_;
    Model model_;
    Verdict verdict_;
    check::Square cursor_;
    View view_ = View::Plan;
    std::int32_t tile_ = 1;  // the tile in use
    bool drawing_ = false;
    bool marking_ = false;
    check::Square mark_;
    Clip clip_;
    bool showPath_ = false;
    std::string message_;
    std::vector<std::string> notes_;  // how the game reads the file differently from its text
    bool done_ = false;

    Prompt prompt_ = Prompt::None;
    std::string line_;            // what is typed at a prompt
    std::string recovered_;       // the recovery file's level, while its offer stands
    bool quitAfterSave_ = false;  // a save asked for by the quit prompt

    // The plan's scroll position, and the game view's viewport as the game keeps it.
    std::int32_t planLeft_ = 0, planTop_ = 0;
    std::int32_t viewLeft_ = 0, viewRight_ = 11, viewTop_ = 0, viewBottom_ = 7;
    bool viewPlaced_ = false;
    std::int32_t clock_ = 0;
    std::uint32_t clockTick_ = 0;
    std::int32_t playerFrame_ = 0;
};

}  // namespace edit
