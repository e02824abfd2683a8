#include "recovery.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

#include "console/printable_text.h"
#include "level_io.h"
#include "system/child.h"
#include "system/fatal_hook.h"
#include "system/own_files.h"

namespace edit {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = ".recovery-";
constexpr const char* kWriting = ".writing";

// Where an image goes and what the hook says of it: made when the image's file or the state of
// its folder changes, shared by the images made meanwhile.
struct Place {
    std::string file;
    bool folderWritable = true;
    std::string path, temporary, otherTemporary;  // beside the file
    // Where it goes when the file's folder refuses it (empty when the fallback is refused).
    std::string fallbackFolder, fallbackPath, fallbackTemporary;
    std::string wrote, wroteFallback, lost;  // the lines for standard error
};

// A piece of the map's characters, never changed once made: images share the ones no change
// touched.
using Block = std::shared_ptr<const std::string>;

// Everything the hook writes for one file, finished before it is swapped in and never changed
// after: a signal may come at any instant, and the handler reads only this. The file is head,
// then the blocks, then tail.
struct Image {
    bool unsaved = false;
    std::string head, tail;
    std::vector<Block> blocks;
    // What the blocks were made from, to tell which a change touched.
    std::uint64_t origin = 0;
    std::vector<std::uint64_t> blockRevisions;
    std::uint64_t revision = 0;
    std::shared_ptr<const Place> place;
};

struct Armed {
    const RecoverableLevel* level = nullptr;
    const RecoverableList* list = nullptr;
    std::atomic<const Image*> levelImage{nullptr};
    std::atomic<const Image*> listImage{nullptr};
    std::atomic<sys::PrivateFolder*> playFolder{nullptr};
    // Handlers inside the hook: an image is freed only when none may be reading it.
    std::atomic<int> writing{0};
};

Armed armed;

void say(const std::string& line) {
    sys::writeStandardError(line.data(), line.size());
}

// Writes the image to temporary, made new, then renames it to path. Signal-safe.
bool writeThrough(const Image& image, const std::string& temporary, const std::string& path) {
    if (temporary.empty()) return false;
    sys::RawFile file;
    // A name of this process's left by an earlier process of the same id: only its name goes.
    if (!file.create(temporary.c_str()) &&
        !(sys::removeRaw(temporary.c_str()) && file.create(temporary.c_str())))
        return false;
    file.write(image.head.data(), image.head.size());
    for (const Block& block : image.blocks) file.write(block->data(), block->size());
    file.write(image.tail.data(), image.tail.size());
    if (file.finish() && sys::renameOver(temporary.c_str(), path.c_str())) return true;
    sys::removeRaw(temporary.c_str());
    return false;
}

void writeImage(const Image* image) {
    if (image == nullptr || !image->unsaved) return;
    const Place& place = *image->place;
    // A second temporary name, should something be in the way of the first.
    if (writeThrough(*image, place.temporary, place.path) ||
        writeThrough(*image, place.otherTemporary, place.path)) {
        say(place.wrote);
        return;
    }
    // Into the fallback folder only while it is this user's alone.
    if (!place.fallbackFolder.empty() && sys::makeOwnFolderRaw(place.fallbackFolder.c_str()) &&
        writeThrough(*image, place.fallbackTemporary, place.fallbackPath))
        say(place.wroteFallback);
    else
        say(place.lost);
}

void hook() {
    armed.writing.fetch_add(1);
    // The game first, so that it gives the terminal back; its folder once it is gone.
    sys::endRunningProgram();
    writeImage(armed.levelImage.load());
    writeImage(armed.listImage.load());
    if (sys::PrivateFolder* folder = armed.playFolder.load()) folder->removeFromSignal();
    armed.writing.fetch_sub(1);
}

void setHook() {
    const bool any =
        armed.level != nullptr || armed.list != nullptr || armed.playFolder.load() != nullptr;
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

std::string refusalOf(sys::FolderCheck check) {
    switch (check) {
        case sys::FolderCheck::Ok:
            return {};
        case sys::FolderCheck::NotAFolder:
            return "it is not a folder";
        case sys::FolderCheck::NotOwn:
            return "it belongs to another user";
        case sys::FolderCheck::OthersWrite:
            return "others may write in it";
        case sys::FolderCheck::Failed:
            break;
    }
    return "it cannot be made";
}

// The fallback folder looked at without making it: refused only when something is there.
std::string refusalNow(const std::string& folder) {
    std::error_code error;
    if (folder.empty() || !fs::exists(fs::symlink_status(folder, error))) return {};
    return refusalOf(sys::makeOwnFolder(folder));
}

std::shared_ptr<const Place> placeFor(const std::string& file, const std::string& what,
                                      bool folderWritable) {
    auto place = std::make_shared<Place>();
    place->file = file;
    place->folderWritable = folderWritable;
    place->path = recoveryPath(file);
    place->temporary = sys::withSuffix(place->path, kWriting);
    place->otherTemporary = sys::withSuffix(place->path, ".writing-again");
    const std::string folder = fallbackFolder();
    // Made now, while it can be, when the file's folder refuses new files: the handler only
    // checks it again.
    const std::string refusal = folderWritable   ? refusalNow(folder)
                                : folder.empty() ? std::string()
                                                 : refusalOf(sys::makeOwnFolder(folder));
    if (refusal.empty()) place->fallbackPath = fallbackRecoveryPath(file);
    if (!place->fallbackPath.empty()) {
        place->fallbackTemporary = sys::withSuffix(place->fallbackPath, kWriting);
        place->fallbackFolder = folder;
    }
    const std::string shown = console::printableText(file);
    place->wrote = "labyrinth-edit: the unsaved " + what + " of " + shown + " is in " +
                   console::printableText(place->path) + "\n";
    place->wroteFallback = "labyrinth-edit: the unsaved " + what + " of " + shown + " is in " +
                           console::printableText(place->fallbackPath) +
                           " (its own folder refuses new files)\n";
    place->lost =
        "labyrinth-edit: the unsaved " + what + " of " + shown +
        " could not be written to a recovery file: neither its folder nor " +
        (folder.empty() ? std::string("a fallback folder") : console::printableText(folder)) +
        (refusal.empty() ? std::string() : " (not used: " + refusal + ")") + " took one\n";
    return place;
}

// The place of the last image when nothing it depends on changed, else a new one.
std::shared_ptr<const Place> placeOf(const Image* last, const std::string& file,
                                     const std::string& what) {
    const bool folderWritable = sys::fileFacts(file).folderWritable;
    if (last != nullptr && last->place->file == file &&
        last->place->folderWritable == folderWritable && folderWritable)
        return last->place;
    return placeFor(file, what, folderWritable);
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

std::string fallbackRefusal() {
    const std::string folder = fallbackFolder();
    const std::string refusal = refusalNow(folder);
    return refusal.empty() ? refusal
                           : "the fallback folder " + console::printableText(folder) +
                                 " is not used: " + refusal;
}

std::string fallbackRecoveryPath(const std::string& file) {
    const std::string prefix = fallbackPrefix(file);
    if (prefix.empty() || !refusalNow(fallbackFolder()).empty()) return {};
    return prefix + std::to_string(sys::processId());
}

std::string fallbackNote(const std::string& file) {
    if (const std::string fallback = fallbackRecoveryPath(file); !fallback.empty())
        return "; if the editor is ended, the unsaved level goes to " + fallback;
    const std::string refusal = fallbackRefusal();
    return refusal.empty() ? refusal : "; " + refusal;
}

namespace {

std::string notOffered(const std::string& path, const std::string& why) {
    return "labyrinth-edit: " + console::printableText(path) + " is not offered: " + why;
}

// The recovery files of one folder whose names start with prefix: this user's regular files
// only, the rest named.
void lookIn(const std::string& prefix, std::vector<Recovery>& found, Recoveries& out) {
    if (prefix.empty()) return;
    const std::string name = sys::nameOf(prefix);
    for (const fs::path& path : namesStarting(sys::folderOf(prefix), name)) {
        if (idIn(path.filename().string(), name, {}) == 0)
            continue;  // a .writing one, or another's
        const sys::OwnFileLook look = sys::lookAtOwnFile(path.string());
        if (!look.exists) continue;
        if (!look.regular)
            out.notOffered.push_back(notOffered(path.string(), "not a regular file"));
        else if (!look.own)
            out.notOffered.push_back(notOffered(path.string(), "it belongs to another user"));
        else
            found.push_back({path.string(), look.modified, look.size});
    }
}

}  // namespace

Recoveries findRecoveries(const std::string& file) {
    Recoveries out;
    std::vector<Recovery> found;
    lookIn(sys::fittedPrefix(file, kTag), found, out);
    if (const std::string refusal = fallbackRefusal(); refusal.empty())
        lookIn(fallbackPrefix(file), found, out);
    else
        out.notOffered.push_back("labyrinth-edit: " + refusal);
    // The one name earlier editors wrote.
    const std::string old = file + ".recovery";
    if (const sys::OwnFileLook look = sys::lookAtOwnFile(old); look.exists) {
        if (look.regular && look.own)
            found.push_back({old, look.modified, look.size});
        else
            out.notOffered.push_back(notOffered(
                old, look.regular ? "it belongs to another user" : "not a regular file"));
    }
    std::sort(found.begin(), found.end(), [](const Recovery& a, const Recovery& b) {
        if (a.modified != b.modified) return a.modified < b.modified;
        return a.path < b.path;
    });
    // The newest are the likeliest wanted; the older ones stay for another time.
    const std::size_t skipped = found.size() > kMaxOffers ? found.size() - kMaxOffers : 0;
    for (std::size_t i = 0; i < skipped; ++i)
        out.notOffered.push_back(notOffered(
            found[i].path, "more than " + std::to_string(kMaxOffers) + " recovery files of " +
                               console::printableText(file) + ", and newer ones are offered"));
    out.offers.assign(std::make_move_iterator(found.begin() + static_cast<std::ptrdiff_t>(skipped)),
                      std::make_move_iterator(found.end()));
    return out;
}

void sayNotOffered(const Recoveries& found) {
    for (const std::string& line : found.notOffered) say(line + "\n");
}

namespace {

std::vector<std::string> keptNotOffered;

}  // namespace

void keepNotOffered(const Recoveries& found) {
    keptNotOffered.insert(keptNotOffered.end(), found.notOffered.begin(), found.notOffered.end());
}

std::string notOfferedNote() {
    std::string note;
    for (const std::string& line : keptNotOffered) {
        const std::string what = line.substr(line.rfind("labyrinth-edit: ", 0) == 0 ? 16 : 0);
        note += (note.empty() ? "labyrinth-edit: " : "; ") + what;
    }
    return note;
}

namespace {

// text shortened in its middle to at most room bytes, never cutting a character in two.
std::string shortenedInTheMiddle(const std::string& text, std::size_t room) {
    if (text.size() <= room) return text;
    const std::string mark = "...";
    if (room <= mark.size()) return mark.substr(0, room);
    const auto isContinuation = [&](std::size_t at) {
        return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80;
    };
    std::size_t head = (room - mark.size()) / 2;
    std::size_t tail = text.size() - (room - mark.size() - head);
    while (head > 0 && isContinuation(head)) --head;
    while (isContinuation(tail)) ++tail;
    return text.substr(0, head) + mark + text.substr(tail);
}

std::string timeText(std::int64_t nanoseconds) {
    const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local) == 0) return "?";
    return text;
}

}  // namespace

std::string offerLine(const Recovery& offer, std::size_t columns) {
    const std::string facts = ", " + timeText(offer.modified) + ", " + std::to_string(offer.size) +
                              (offer.size == 1 ? " byte" : " bytes");
    const std::string lead = "Recovery file ";
    const std::size_t room =
        columns > lead.size() + facts.size() ? columns - lead.size() - facts.size() : 0;
    return (lead + shortenedInTheMiddle(console::printableText(offer.path), room) + facts)
        .substr(0, columns);
}

RecoveryOffers::RecoveryOffers(std::vector<Recovery> found, std::string current)
    : queue_(std::make_move_iterator(found.begin()), std::make_move_iterator(found.end())),
      current_(std::move(current)) {}

bool RecoveryOffers::ready() {
    while (!read_ && !queue_.empty()) {
        const Recovery& offer = queue_.front();
        const sys::OwnRead got = sys::readOwnFile(offer.path, kMaxFileBytes, text_);
        if (got == sys::OwnRead::Ok && text_ == current_) {
            sys::removeFile(offer.path);
        } else if (got == sys::OwnRead::Ok) {
            read_ = true;
            break;
        }
        // Gone, or changed into something not to trust since it was found: passed over.
        queue_.pop_front();
    }
    if (!read_) text_.clear();
    return read_;
}

std::string RecoveryOffers::next() {
    if (!queue_.empty()) queue_.pop_front();
    read_ = false;
    return std::exchange(text_, std::string());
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

void armRecovery(const RecoverableLevel* level) {
    armed.level = level;
    publish(armed.levelImage, nullptr);
    setHook();
    refreshRecovery();
}

void armListRecovery(const RecoverableList* list) {
    armed.list = list;
    publish(armed.listImage, nullptr);
    setHook();
    refreshRecovery();
}

void armPlayFolder(sys::PrivateFolder* folder) {
    armed.playFolder.store(folder);
    setHook();
}

namespace {

// The level's image: the blocks no change touched since the last image are taken over, the
// others made anew.
std::unique_ptr<Image> levelImage(const RecoverableLevel& level, const Image* last) {
    const Model& model = level.model();
    auto image = std::make_unique<Image>();
    image->place = placeOf(last, level.path(), "level");
    image->unsaved = model.modified();
    image->revision = model.revision();
    if (!image->unsaved) return image;
    image->head = levelHead(model, level.crlf());
    image->tail = levelTail(model, level.crlf());
    image->origin = model.origin();
    const std::size_t count = model.blockCount();
    const std::size_t cells = model.grid().types.size();
    const bool same = last != nullptr && last->origin == image->origin &&
                      last->blocks.size() == count && last->blockRevisions.size() == count;
    image->blocks.reserve(count);
    image->blockRevisions.reserve(count);
    for (std::size_t b = 0; b < count; ++b) {
        const std::uint64_t revision = model.blockRevision(b);
        if (same && last->blockRevisions[b] == revision) {
            image->blocks.push_back(last->blocks[b]);
        } else {
            auto block = std::make_shared<std::string>();
            const std::size_t begin = b * Model::kBlockCells;
            appendMap(model, begin, std::min(cells, begin + Model::kBlockCells), *block);
            image->blocks.push_back(std::move(block));
        }
        image->blockRevisions.push_back(revision);
    }
    return image;
}

}  // namespace

void refreshRecovery() {
    if (const RecoverableLevel* level = armed.level) {
        const Model& model = level->model();
        const Image* now = armed.levelImage.load();
        if (now == nullptr || now->revision != model.revision() ||
            now->unsaved != model.modified() || (now->unsaved && now->origin != model.origin()))
            publish(armed.levelImage, levelImage(*level, now));
    }
    if (const RecoverableList* list = armed.list) {
        const Image* now = armed.listImage.load();
        const bool unsaved = list->modified();
        std::string bytes = unsaved ? list->listText() : std::string();
        if (now == nullptr || now->unsaved != unsaved || now->head != bytes) {
            auto image = std::make_unique<Image>();
            image->place = placeOf(now, list->listPath(), "level list");
            image->unsaved = unsaved;
            image->head = std::move(bytes);
            publish(armed.listImage, std::move(image));
        }
    }
}

std::string recoveryPlace() {
    const Image* image = armed.levelImage.load();
    if (image == nullptr) return {};
    return image->place->fallbackPath.empty() ? image->place->path : image->place->fallbackPath;
}

}  // namespace edit
