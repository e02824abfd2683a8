// The level list's keys: one table of the codes, the help line and the action of every key, from
// which the help screen, the line of keys under the list and the hint for a key that does
// nothing are made.
#include "console/keys.h"
#include "help_screen.h"
#include "key_table.h"
#include "level_list_view.h"

namespace edit {

namespace keys = console::keys;

// Being nested, it has a member's access to the view, and so do the actions written inside it.
struct LevelListView::Keys {
    using Binding = KeyBinding<LevelListView>;

    static KeyTable<LevelListView> table() {
        // Static because KeyTable is a span that owns nothing: the array has to outlive the call.
        // The actions capture nothing, as they are stored as plain function pointers, and get all
        // they need through v and code. The order counts: findKey takes the first binding that
        // answers, and the help screen and the line of keys follow it.
        static const Binding kTable[] = {
            {{afterPrefix(keys::kUp), afterPrefix(keys::kDown)},
             nullptr,
             "Up Down",
             "choose a level",
             [](LevelListView& v, int code) {
                 // Both arrows share the binding, so the code tells them apart. At an end of the
                 // list the false result is ignored and no message appears.
                 if (code == afterPrefix(keys::kUp))
                     v.list_.selectUp();
                 else
                     v.list_.selectDown();
             }},
            {{keys::kEnter},
             nullptr,
             "Enter",
             "open it in the editor (q there comes back here)",
             [](LevelListView& v, int) {
                 // current() indexes the list without a check, so an empty list has to be turned
                 // away first.
                 if (v.list_.empty()) return;
                 const std::string name = v.list_.current().name;
                 // refuseName returns the reason for a refusal, or an empty string if the name
                 // will do.
                 if (!refuseName(name).empty()) {
                     v.message_ = refuseName(name);
                     return;
                 }
                 // openLevel may be unset; Enter then only refreshes. An empty string from it
                 // means success, and refresh() runs after an error too.
                 if (v.openLevel) {
                     const std::string error = v.openLevel(v.levelPath(name));
                     v.message_ = error.empty() ? "back from " + v.list_.current().name : error;
                 }
                 v.refresh();
             },
             0,
             "Enter open"},
            {{'a'},
             nullptr,
             "a",
             "add a level after it: a name beside the list (at most 18 characters), or a path "
             "to a level of another folder, which is copied here under its own name",
             [](LevelListView& v, int) { v.prompt_.ask(Prompt::Name); },
             0,
             "a add"},
            {{'x'},
             nullptr,
             "x",
             "remove it from the list (the file stays)",
             [](LevelListView& v, int) {
                 if (v.list_.empty()) return;
                 // Built before the removal, since afterwards the selection is another entry or
                 // there is none.
                 v.message_ =
                     "removed " + v.list_.current().name + " from the list (the file stays)";
                 v.list_.removeSelected();
                 v.refresh();
             },
             0,
             "x remove"},
            {{'[', ']'},
             nullptr,
             "[ ]",
             "move it up, down",
             [](LevelListView& v, int code) {
                 // False both at the ends and in an empty list; the latter gets no message, as it
                 // has no first or last level to speak of.
                 if (!v.list_.moveSelected(code == '[')) {
                     if (!v.list_.empty())
                         v.message_ =
                             code == '[' ? "the first level already" : "the last level already";
                     return;
                 }
                 v.refresh();
             },
             0,
             "[ ] move"},
            {{'p'},
             nullptr,
             "p",
             "play the list in the game from this level on",
             [](LevelListView& v, int) { v.playFromSelected(); },
             0,
             "p play from here"},
            {{'w', keys::kCtrlS},
             nullptr,
             "w Ctrl-S",
             "write the list",
             [](LevelListView& v, int) { v.save(); },
             0,
             "w write"},
            {{'?'},
             nullptr,
             "?",
             "this help",
             [](LevelListView& v, int) { v.prompt_.ask(Prompt::Help); },
             kShowsHelp,
             "? keys"},
            {{'q'},
             nullptr,
             "q",
             "quit (asks when the list is not written)",
             [](LevelListView& v, int) {
                 // With unsaved changes done_ stays unset here, and the answer to the question
                 // decides.
                 if (v.list_.modified()) return v.prompt_.ask(Prompt::QuitUnsaved);
                 v.done_ = true;
             },
             0,
             "q quit"},
        };
        return kTable;
    }
};

KeyTable<LevelListView> LevelListView::keyTable() {
    return Keys::table();
}

// Expects a key without a character already in its afterPrefix form: a second code of 0x48 comes
// as 0x148. That keeps it apart from the character 0x48, and the test for the hint relies on the
// same bit.
void LevelListView::dispatch(int code) {
    const KeyBinding<LevelListView>* binding = findKey(Keys::table(), code);
    if (binding != nullptr) return binding->action(*this, code);
    // The list answers no other key without a character, and says nothing to one.
    if ((code & kAfterPrefix) == 0) message_ = nothingHere(Keys::table(), code);
}

void LevelListView::drawHelp() {
    // Kept in a local because drawHelpScreen takes a span, which needs the entries alive while it
    // draws. With no notes passed, helpRows keeps no rows free at the foot.
    const std::vector<HelpEntry> entries = helpEntries(Keys::table());
    drawHelpScreen("labyrinth-edit: the level list", entries, {});
}

// Begins "Enter open  a add  x remove". The arrows' binding has no brief and is left out.
std::string LevelListView::keysLine() {
    return briefLine(Keys::table());
}

}  // namespace edit
