// The editor on one level: the cursor, the modes and prompts, the keys, and the two views drawn
// through the console. It owns the model and the level's file; it knows no terminal, so the
// tests drive it with key codes on the test console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_events.h"
#include "key_table.h"
#include "level_io.h"
#include "line_prompt.h"
#include "model.h"
#include "recovery.h"
#include "saved_file.h"
#include "system/files.h"
#include "verdict.h"

namespace edit {

// Whether a key is the digit of a tile of the palette.
bool isTileDigit(int code);

enum class View { Plan, Game };

// What the game view keeps between frames, as the game keeps it for a level: the viewport (in
// map squares), the flame clock and the player glyph's frame.
struct GameViewState {
    std::int32_t left = 0, right = kViewColumns - 1, top = 0, bottom = kViewRows - 1;
    bool placed = false;  // the viewport has followed the cursor once
    std::int32_t clock = 0;
    std::uint32_t clockTick = 0;
    std::int32_t playerFrame = 0;
};

class Editor final : public RecoverableLevel {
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
    // Share: hands the level file as it would be saved to whoever makes a link of it (the
    // browser edition's page); returns a message for the status line. Unset: no sharing.
    std::function<std::string(const std::string& levelText)> share;

    Model& model() { return model_; }
    const Model& model() const override { return model_; }
    check::Square cursor() const { return cursor_; }
    View view() const { return view_; }
    const std::string& message() const { return message_; }
    const Verdict& verdict() const { return verdict_; }
    const std::string& path() const override { return path_; }
    bool crlf() const override { return crlf_; }
    // This editor's recovery file beside the level.
    const std::string& recoveryPath() const { return recoveryPath_; }
    // Offers each of the recovery files found on opening in turn (findRecoveries).
    void offerRecoveries(RecoveryOffers offers);

    // Saves now (the save key's work); false with a message when it failed or was refused.
    bool save(bool overwriteChanged = false);

    // Every key of the level view with its help line and action (editor_keys.cpp).
    static KeyTable<Editor> keyTable();

private:
    struct Keys;  // the key table's actions reach into the editor

    // A key with no prompt open, afterPrefix for one without a character: the table's action.
    void dispatch(int code);
    void promptKey(int code);
    void moveCursor(std::int32_t dx, std::int32_t dy);
    void jumpTo(std::int32_t x, std::int32_t y);
    void endDrawing();
    void sayDroppedHistory();
    void answerRestore(Answer answer);
    void mouse(const console::MouseEvent& event);
    void say(std::string text) {
        message_ = std::move(text);
        said_ = true;
    }

    void drawPlan();
    void drawGame();
    void drawHelp();
    void drawNotes();
    void drawPrompt(int row);
    void drawPalette(int column, int row);
    int mapRows() const;
    std::string staleNote() const;
    // The path, the mark of unsaved changes, the size and the tail, in at most width cells.
    std::string titleText(std::string_view tail, int width) const;
    std::string modesText() const;
    std::string squareText() const;
    int mapColumns() const;

    std::string path_;
    std::string recoveryPath_;
    bool crlf_ = false;
    SavedFile file_;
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
    bool said_ = false;               // the key being handled has said something
    std::vector<std::string> notes_;  // how the game reads the file differently from its text
    bool done_ = false;

    PromptState prompt_;
    RecoveryOffers offers_;  // the recovery files still to offer, the first one shown
    unsigned accepted_ = 0;         // the save's hurdles the author said yes to
    std::string question_;          // what the write-anyway prompt asks
    bool quitAfterSave_ = false;    // a save asked for by the quit prompt

    // The plan's scroll position, and the game view's viewport as the game keeps it.
    std::int32_t planLeft_ = 0, planTop_ = 0;
    GameViewState game_;
};

}  // namespace edit
