#include "recovery.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "console/printable_text.h"
#include "editor.h"
#include "level_io.h"
#include "level_list_view.h"
#include "system/child.h"
#include "system/fatal_hook.h"

namespace edit {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = ".recovery-";
constexpr const char* kWriting = ".writing";

// Everything the hook writes for one file, finished before it is swapped in and never changed
// after: a signal may come at any instant, and the handler reads only this.
struct Image {
    bool unsaved = false;
    std::string bytes;
    std::string path, temporary, otherTemporary;  // beside the file
    // Where it goes when the file's folder refuses it.
    std::string fallbackFolder, fallbackPath, fallbackTemporary;
    std::string wrote, wroteFallback, lost;  // the lines for standard error
    std::uint64_t revision = 0;              // what it was made from, to tell a change
};

struct Armed {
    const Editor* editor = nullptr;
    const LevelListView* list = nullptr;
    std::atomic<const Image*> level{nullptr};
    std::atomic<const Image*> listImage{nullptr};
    std::atomic<sys::PrivateFolder*> playFolder{nullptr};
    // Handlers inside the hook: an image is freed only when none may be reading it.
    std::atomic<int> writing{0};
};

Armed armed;

void say(const std::string& line) {
    sys::writeStandardError(line.data(), line.size());
}

// Writes bytes to temporary, made new, then renames it to path. Signal-safe.
bool writeThrough(const std::string& bytes, const std::string& temporary, const std::string& path) {
    if (temporary.empty()) return false;
    sys::RawFile file;
    // A name of this process's left by an earlier process of the same id: only its name goes.
    if (!file.create(temporary.c_str()) &&
        !(sys::removeRaw(temporary.c_str()) && file.create(temporary.c_str())))
        return false;
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk)
        file.write(bytes.data() + at, std::min(kChunk, bytes.size() - at));
    if (file.finish() && sys::renameOver(temporary.c_str(), path.c_str())) return true;
    sys::removeRaw(temporary.c_str());
    return false;
}

void writeImage(const Image* image) {
    if (image == nullptr || !image->unsaved) return;
    // A second temporary name, should something be in the way of the first.
    if (writeThrough(image->bytes, image->temporary, image->path) ||
        writeThrough(image->bytes, image->otherTemporary, image->path)) {
        say(image->wrote);
        return;
    }
    if (!image->fallbackFolder.empty()) sys::makeFolderRaw(image->fallbackFolder.c_str());
    if (writeThrough(image->bytes, image->fallbackTemporary, image->fallbackPath))
        say(image->wroteFallback);
    else
        say(image->lost);
}

void hook() {
    armed.writing.fetch_add(1);
    // The game first, so that it gives the terminal back; its folder once it is gone.
    sys::endRunningProgram();
    writeImage(armed.level.load());
    writeImage(armed.listImage.load());
    if (sys::PrivateFolder* folder = armed.playFolder.load()) folder->removeFromSignal();
    armed.writing.fetch_sub(1);
}

void setHook() {
    const bool any =
        armed.editor != nullptr || armed.list != nullptr || armed.playFolder.load() != nullptr;
    sys::setFatalHook(any ? hook : nullptr);
}

void publish(std::atomic<const Image*>& slot, std::unique_ptr<Image> next) {
    const Image* old = slot.exchange(next.release());
    // A handler on another thread may still be writing the old one; it ends the process.
    while (armed.writing.load() != 0) {
    }
    delete old;
}

std::string hex(std::uint64_t value) {
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = digits[value & 15];
    return out;
}

std::string absolute(const std::string& file) {
    std::error_code error;
    const fs::path path = fs::absolute(file, error);
    return error ? file : path.lexically_normal().string();
}

std::string fallbackPrefix(const std::string& file) {
    const std::string folder = fallbackFolder();
    if (folder.empty()) return {};
    const std::string whole = absolute(file);
    // The level's name and a digest of its whole path: levels of one name in two folders differ.
    const std::string name = sys::nameOf(whole) + "~" + hex(sys::digest(whole));
    return sys::fittedPrefix((fs::path(folder) / name).string(), kTag);
}

std::unique_ptr<Image> imageFor(const std::string& file, const std::string& what) {
    auto image = std::make_unique<Image>();
    image->path = recoveryPath(file);
    image->temporary = sys::withSuffix(image->path, kWriting);
    image->otherTemporary = sys::withSuffix(image->path, ".writing-again");
    image->fallbackPath = fallbackRecoveryPath(file);
    if (!image->fallbackPath.empty()) {
        image->fallbackTemporary = sys::withSuffix(image->fallbackPath, kWriting);
        image->fallbackFolder = fallbackFolder();
    }
    if (!sys::fileFacts(file).folderWritable && !image->fallbackPath.empty()) {
        // Made now, while it can be: the handler only writes files.
        std::error_code error;
        const std::string folder = fallbackFolder();
        if (fs::create_directories(folder, error))
            fs::permissions(folder, fs::perms::owner_all, error);
    }
    const std::string shown = console::printableText(file);
    image->wrote = "labyrinth-edit: the unsaved " + what + " of " + shown + " is in " +
                   console::printableText(image->path) + "\n";
    image->wroteFallback = "labyrinth-edit: the unsaved " + what + " of " + shown + " is in " +
                           console::printableText(image->fallbackPath) +
                           " (its own folder refuses new files)\n";
    image->lost = "labyrinth-edit: the unsaved " + what + " of " + shown +
                  " could not be written to a recovery file: neither its folder nor " +
                  (image->fallbackPath.empty() ? std::string("a fallback folder")
                                               : console::printableText(fallbackFolder())) +
                  " took one\n";
    return image;
}

// A recovery file name's process id, or 0 when the name is not one of this kind.
std::int64_t idIn(const std::string& name, const std::string& prefix, const std::string& after) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    std::int64_t id = 0;
    std::size_t at = prefix.size();
    const std::size_t end = after.empty() ? name.size() : name.find(after, at);
    if (end == std::string::npos || end == at || end - at > 18) return 0;
    for (; at < end; ++at) {
        if (name[at] < '0' || name[at] > '9') return 0;
        id = id * 10 + (name[at] - '0');
    }
    return id;
}

// The names in folder that start with prefix, as paths.
std::vector<fs::path> namesStarting(const std::string& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().compare(0, prefix.size(), prefix) == 0)
            found.push_back(it->path());
    return found;
}

}  // namespace

std::string recoveryPath(const std::string& file) {
    return sys::fittedPrefix(file, kTag) + std::to_string(sys::processId());
}

std::string fallbackFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return (fs::path(state) / "labyrinth-edit").string();
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return (fs::path(home) / ".local" / "state" / "labyrinth-edit").string();
    return {};
}

std::string fallbackRecoveryPath(const std::string& file) {
    const std::string prefix = fallbackPrefix(file);
    return prefix.empty() ? prefix : prefix + std::to_string(sys::processId());
}

std::vector<Recovery> findRecoveries(const std::string& file, const std::string& current) {
    std::vector<std::pair<sys::FileStamp, Recovery>> found;
    const auto look = [&](const std::string& prefix) {
        if (prefix.empty()) return;
        const std::string name = sys::nameOf(prefix);
        for (const fs::path& path : namesStarting(sys::folderOf(prefix), name)) {
            const std::string filename = path.filename().string();
            if (idIn(filename, name, {}) == 0) continue;  // a .writing one, or another's
            Recovery recovery{path.string(), {}};
            if (readFile(recovery.path, recovery.text) != Read::Ok) continue;
            if (recovery.text == current) {
                sys::removeFile(recovery.path);
                continue;
            }
            found.push_back({sys::fileStamp(recovery.path), std::move(recovery)});
        }
    };
    look(sys::fittedPrefix(file, kTag));
    look(fallbackPrefix(file));
    // The one name earlier editors wrote.
    Recovery old{file + ".recovery", {}};
    if (readFile(old.path, old.text) == Read::Ok) {
        if (old.text == current)
            sys::removeFile(old.path);
        else
            found.push_back({sys::fileStamp(old.path), std::move(old)});
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.modified != b.first.modified) return a.first.modified < b.first.modified;
        return a.second.path < b.second.path;
    });
    std::vector<Recovery> out;
    for (auto& [stamp, recovery] : found) out.push_back(std::move(recovery));
    return out;
}

int removeStaleSaves(const std::string& file) {
    const std::string prefix = sys::savingPrefix(file);
    const std::string name = sys::nameOf(prefix);
    int removed = 0;
    for (const fs::path& path : namesStarting(sys::folderOf(prefix), name)) {
        const std::int64_t id = idIn(path.filename().string(), name, "-");
        // Ours by name, and its editor is no longer running: the save it belonged to is over.
        if (id == 0 || id == sys::processId() || sys::processAlive(id)) continue;
        std::error_code error;
        if (fs::is_regular_file(fs::symlink_status(path, error)) && sys::removeFile(path.string()))
            ++removed;
    }
    return removed;
}

void armRecovery(const Editor* editor) {
    armed.editor = editor;
    publish(armed.level, nullptr);
    setHook();
    refreshRecovery();
}

void armListRecovery(const LevelListView* list) {
    armed.list = list;
    publish(armed.listImage, nullptr);
    setHook();
    refreshRecovery();
}

void armPlayFolder(sys::PrivateFolder* folder) {
    armed.playFolder.store(folder);
    setHook();
}

void refreshRecovery() {
    if (const Editor* editor = armed.editor) {
        const Model& model = editor->model();
        const Image* now = armed.level.load();
        const bool unsaved = model.modified();
        if (now == nullptr || now->revision != model.revision() || now->unsaved != unsaved) {
            std::unique_ptr<Image> image = imageFor(editor->path(), "level");
            image->unsaved = unsaved;
            image->revision = model.revision();
            if (unsaved) image->bytes = writeLevel(model, editor->crlf());
            publish(armed.level, std::move(image));
        }
    }
    if (const LevelListView* list = armed.list) {
        const Image* now = armed.listImage.load();
        const bool unsaved = list->modified();
        const std::string bytes = unsaved ? list->listText() : std::string();
        if (now == nullptr || now->unsaved != unsaved || now->bytes != bytes) {
            std::unique_ptr<Image> image = imageFor(list->listPath(), "level list");
            image->unsaved = unsaved;
            image->bytes = bytes;
            publish(armed.listImage, std::move(image));
        }
    }
}

std::string recoveryPlace() {
    const Image* image = armed.level.load();
    if (image == nullptr) return {};
    return image->fallbackPath.empty() ? image->path : image->fallbackPath;
}

}  // namespace edit
