#include "recovery.h"

#include <atomic>
#include <string>

#include "system/fatal_hook.h"
#include "system/files.h"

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

// A recovery file being written, line by line in the file's own line ends, beside its place;
// finish renames it there, so a recovery file is always whole. Signal-safe: no allocation.
class RecoveryFile {
public:
    RecoveryFile(const char* temporaryPath, bool crlf)
        : temporary_(temporaryPath), end_(crlf ? "\r\n" : "\n"), endLength_(crlf ? 2 : 1) {
        created_ = file_.create(temporaryPath);
    }
    void put(const char* bytes, std::size_t length) {
        if (created_) file_.write(bytes, length);
    }
    void number(std::int32_t value) {
        char digits[12];
        put(digits, decimal(value, digits));
    }
    void endLine() { put(end_, endLength_); }
    bool finish(const std::string& path) {
        return created_ && file_.finish() && sys::renameOver(temporary_, path.c_str());
    }

private:
    sys::RawFile file_;
    const char* temporary_;
    const char* end_;
    std::size_t endLength_;
    bool created_ = false;
};

void hook() {
    const Editor* editor = armed.editor.load();
    if (editor != nullptr) writeRecovery(*editor, armed.temporary.c_str());
    const LevelListView* list = armed.list.load();
    if (list != nullptr) writeListRecovery(*list, armed.listTemporary.c_str());
}

void setHook() {
    const bool any = armed.editor.load() != nullptr || armed.list.load() != nullptr;
    sys::setFatalHook(any ? hook : nullptr);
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
    RecoveryFile file(temporaryPath, list.crlf());
    const std::vector<ListEntry>& entries = list.entries();
    file.number(static_cast<std::int32_t>(entries.size()));
    file.endLine();
    for (const ListEntry& entry : entries) {
        file.put(entry.name.data(), entry.name.size());
        file.endLine();
    }
    return file.finish(list.recoveryPath());
}

bool writeRecovery(const Editor& editor, const char* temporaryPath) {
    const Model& model = editor.model();
    if (!model.modified()) return false;
    RecoveryFile file(temporaryPath, editor.crlf());
    const check::Grid& g = model.grid();
    file.number(g.width);
    file.endLine();
    file.number(g.height);
    file.endLine();
    // The same characters as a save (writeLevel), a chunk at a time.
    char chunk[4096];
    std::size_t filled = 0;
    const std::size_t cells = g.types.size();
    const std::int32_t* types = model.cells();
    for (std::size_t i = 0; i < cells; ++i) {
        chunk[filled++] = static_cast<char>(types[i] + '0');
        if (filled == sizeof chunk) {
            file.put(chunk, filled);
            filled = 0;
        }
    }
    if (filled > 0) file.put(chunk, filled);
    if (cells > 0 && static_cast<char>(types[cells - 1] + '0') == '\r' && g.height > 1)
        file.put("0", 1);
    file.endLine();
    file.number(g.startX);
    file.put(" ", 1);
    file.number(g.startY);
    file.endLine();
    file.put(model.caption().data(), model.caption().size());
    file.endLine();
    return file.finish(editor.recoveryPath());
}

}  // namespace edit
