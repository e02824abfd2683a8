#include "recovery.h"

#include <atomic>
#include <string>

#include "console/fatal_hook.h"
#include "console/files.h"

namespace edit {

namespace {

// What the fatal hook writes. A signal handler can reach nothing else, so this is the one
// pointer the editor keeps outside its objects; its paths are made before any signal can come.
struct Armed {
    std::atomic<const Editor*> editor{nullptr};
    std::string temporary;
    std::atomic<const LevelListView*> list{nullptr};
    std::string listTemporary;
};

Armed armed;

// A number in decimal into out (room for 12); returns its length.
std::size_t decimal(std::int32_t value, char* out) {
    char digits[12];
    std::size_t n = 0;
    std::int64_t v = value;
    const bool negative = v < 0;
    if (negative) v = -v;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0);
    std::size_t length = 0;
    if (negative) out[length++] = '-';
    while (n > 0) out[length++] = digits[--n];
    return length;
}

void hook() {
    const Editor* editor = armed.editor.load();
    if (editor != nullptr) writeRecovery(*editor, armed.temporary.c_str());
    const LevelListView* list = armed.list.load();
    if (list != nullptr) writeListRecovery(*list, armed.listTemporary.c_str());
}

void setHook() {
    const bool any = armed.editor.load() != nullptr || armed.list.load() != nullptr;
    console::setFatalHook(any ? hook : nullptr);
}

}  // namespace

void armRecovery(const Editor* editor) {
    if (editor != nullptr) armed.temporary = editor->recoveryPath() + "-writing";
    armed.editor.store(editor);
    setHook();
}

void armListRecovery(const LevelListView* list) {
    if (list != nullptr) armed.listTemporary = list->recoveryPath() + "-writing";
    armed.list.store(list);
    setHook();
}

bool writeListRecovery(const LevelListView& list, const char* temporaryPath) {
    if (!list.modified()) return false;
    const char* end = list.crlf() ? "\r\n" : "\n";
    const std::size_t endLength = list.crlf() ? 2 : 1;
    console::RawFile file;
    if (!file.create(temporaryPath)) return false;
    char number[12];
    const std::vector<ListEntry>& entries = list.entries();
    file.write(number, decimal(static_cast<std::int32_t>(entries.size()), number));
    file.write(end, endLength);
    for (const ListEntry& entry : entries) {
        file.write(entry.name.data(), entry.name.size());
        file.write(end, endLength);
    }
    if (!file.finish()) return false;
    return console::renameOver(temporaryPath, list.recoveryPath().c_str());
}

bool writeRecovery(const Editor& editor, const char* temporaryPath) {
    const Model& model = editor.model();
    if (!model.modified()) return false;
    const char* end = editor.crlf() ? "\r\n" : "\n";
    const std::size_t endLength = editor.crlf() ? 2 : 1;
    console::RawFile file;
    if (!file.create(temporaryPath)) return false;
    char number[12];
    const check::Grid& g = model.grid();
    file.write(number, decimal(g.width, number));
    file.write(end, endLength);
    file.write(number, decimal(g.height, number));
    file.write(end, endLength);
    // The same characters as a save (writeLevel), a chunk at a time.
    char chunk[4096];
    std::size_t filled = 0;
    const std::size_t cells = g.types.size();
    const std::int32_t* types = model.cells();
    for (std::size_t i = 0; i < cells; ++i) {
        chunk[filled++] = static_cast<char>(types[i] + '0');
        if (filled == sizeof chunk) {
            file.write(chunk, filled);
            filled = 0;
        }
    }
    if (filled > 0) file.write(chunk, filled);
    if (cells > 0 && static_cast<char>(types[cells - 1] + '0') == '\r' && g.height > 1)
        file.write("0", 1);
    file.write(end, endLength);
    file.write(number, decimal(g.startX, number));
    file.write(" ", 1);
    file.write(number, decimal(g.startY, number));
    file.write(end, endLength);
    file.write(model.caption().data(), model.caption().size());
    file.write(end, endLength);
    if (!file.finish()) return false;
    return console::renameOver(temporaryPath, editor.recoveryPath().c_str());
}

}  // namespace edit
