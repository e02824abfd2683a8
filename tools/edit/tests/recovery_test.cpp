// The recovery files as another user or a long session would test them: files planted beside a
// level (links, files of another owner), a fallback folder someone else made, more files than
// are offered, big files that must not all be read at once, and an image that follows every
// edit of a level bigger than one of its blocks.
#include "recovery.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "console/keys.h"
#include "console/printable_text.h"
#include "console/test_console.h"
#include "editor.h"
#include "level/tile.h"
#include "level_io.h"
#include "level_list_view.h"
#include "pressed_keys.h"
#include "scratch_dir.h"
#include "support.h"
#include "system/fatal_hook.h"

namespace {

namespace fs = std::filesystem;
namespace keys = console::keys;
using edit::Editor;

const std::string kLevel = "4\n1\n1040\n0 0\ncap\n";
constexpr uid_t kNobody = 65534;

bool mentions(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

class RecoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        testconsole::reset();
        ::setenv("XDG_STATE_HOME", (dir.path() / "state").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

    // Files another user would own, made by root (as CI runs); skipped for anyone else.
    bool canChown() const { return ::geteuid() == 0; }

    // A recovery file of level.txt as process id would name it, its time age seconds ago; the
    // path as the editor finds it in the working directory.
    std::string plant(int id, const std::string& bytes, int age = 0) {
        const std::string path =
            "./" + sys::fittedPrefix("level.txt", ".recovery-") + std::to_string(id);
        dir.write(path, bytes);
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::seconds(age));
        return path;
    }
    Editor openOffering(const std::string& bytes) {
        dir.write("level.txt", bytes);
        Editor e("level.txt", edit::readLevel(bytes), false);
        e.offerRecoveries(edit::RecoveryOffers(edit::findRecoveries("level.txt").offers, bytes));
        e.draw();
        return e;
    }

    ScratchDir dir{"labyrinth-edit-recovery"};
};

// What another user may plant at a recovery file's name is never offered, and the reason is
// given for standard error; a file of one's own beside it still is.
TEST_F(RecoveryTest, OnlyThisUsersRegularFilesAreOffered) {
    dir.write("secret.txt", "root's own secret\n");
    ::chmod("secret.txt", 0600);
    const std::string own = plant(100, "4\n1\n2222\n0 0\nmine\n", 60);
    const std::string link = sys::fittedPrefix("level.txt", ".recovery-") + "777";
    fs::create_symlink("secret.txt", link);
    const std::string oldLink = "level.txt.recovery";
    fs::create_symlink("secret.txt", oldLink);
    const std::string fifo = sys::fittedPrefix("level.txt", ".recovery-") + "778";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string other;
    if (canChown()) {
        other = plant(779, "4\n1\n6666\n0 0\nplanted\n");
        ASSERT_EQ(::chown(other.c_str(), kNobody, kNobody), 0);
    }
    const edit::Recoveries found = edit::findRecoveries("level.txt");
    ASSERT_EQ(found.offers.size(), 1u);
    EXPECT_EQ(found.offers[0].path, own);
    EXPECT_TRUE(mentions(found.notOffered, link + " is not offered: not a regular file"));
    EXPECT_TRUE(mentions(found.notOffered, oldLink + " is not offered: not a regular file"));
    EXPECT_TRUE(mentions(found.notOffered, fifo + " is not offered: not a regular file"));
    if (!other.empty()) {
        EXPECT_TRUE(mentions(found.notOffered, other + " is not offered: it belongs to another"));
    }

    Editor e = openOffering(kLevel);
    press(e, {'y'});
    EXPECT_EQ(e.model().caption(), "mine");
    EXPECT_EQ(screenDump().find("Restore it?"), std::string::npos) << "nothing else offered";
    EXPECT_EQ(readAll("secret.txt"), "root's own secret\n");
    if (!canChown()) GTEST_SKIP() << "a file of another owner needs root to make";
}

// The level list runs with the console up: what it does not offer is kept for the note the
// console prints once the screen has gone, never written over the screen.
TEST_F(RecoveryTest, TheListNamesWhatItDoesNotOfferOnceTheScreenHasGone) {
    dir.write("initialator.txt", "1\na.txt\n");
    dir.write("secret.txt", "root's own secret\n");
    const std::string link = sys::fittedPrefix("./initialator.txt", ".recovery-") + "777";
    fs::create_symlink("secret.txt", link);
    testing::internal::CaptureStderr();
    edit::LevelListView list(".");
    list.draw();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(screenDump().find("Restore it?"), std::string::npos) << screenDump();
    const std::string note = edit::notOfferedNote();
    EXPECT_EQ(note.rfind("labyrinth-edit: ", 0), 0u) << note;
    EXPECT_NE(note.find(link + " is not offered: not a regular file"), std::string::npos) << note;
}

// A file that was this user's when found but is swapped for a link or given to another user
// before its turn to be offered comes is passed over: the check is on the file opened.
TEST_F(RecoveryTest, AFileSwappedAfterItWasFoundIsPassedOver) {
    dir.write("secret.txt", "root's own secret\n");
    const std::string first = plant(101, "4\n1\n2222\n0 0\nfirst\n", 30);
    const std::string second = plant(102, "4\n1\n3333\n0 0\nsecond\n", 20);
    const std::string third = plant(103, "4\n1\n6666\n0 0\nthird\n", 10);
    const edit::Recoveries found = edit::findRecoveries("level.txt");
    ASSERT_EQ(found.offers.size(), 3u);
    fs::remove(second);
    fs::create_symlink("secret.txt", second);
    if (canChown()) {
        ASSERT_EQ(::chown(third.c_str(), kNobody, kNobody), 0);
    }
    edit::RecoveryOffers offers(found.offers, kLevel);
    ASSERT_TRUE(offers.ready());
    EXPECT_EQ(offers.front().path, first);
    offers.next();
    if (canChown()) {
        EXPECT_FALSE(offers.ready()) << "the link and the file of another user both passed over";
    } else {
        ASSERT_TRUE(offers.ready());
        EXPECT_EQ(offers.front().path, third) << "the link passed over";
        GTEST_SKIP() << "a file of another owner needs root to make";
    }
}

// The fallback folder is used only while it is this user's alone: one of 0777, or of another
// user, is refused, named, and neither written into nor looked in.
TEST_F(RecoveryTest, AFallbackFolderOthersMayWriteInIsRefused) {
    const fs::path folder = dir.path() / "state" / "labyrinth-edit";
    struct Case {
        const char* what;
        mode_t mode;
        bool otherOwner;
        const char* said;
    } cases[] = {
        {"a folder of 0777", 0777, false, "others may write in it"},
        {"a folder of 0770", 0770, false, "others may write in it"},
        {"another user's folder", 0700, true, "it belongs to another user"},
    };
    dir.write("plain", "not a folder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.otherOwner && !canChown()) continue;
        fs::remove_all(dir.path() / "state");
        fs::create_directories(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.otherOwner) {
            ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
        }
        EXPECT_EQ(edit::fallbackRecoveryPath("plain/level.txt"), "");
        EXPECT_NE(edit::fallbackRefusal().find(c.said), std::string::npos)
            << edit::fallbackRefusal();
        const edit::Recoveries found = edit::findRecoveries("plain/level.txt");
        EXPECT_TRUE(found.offers.empty());
        EXPECT_TRUE(mentions(found.notOffered, c.said));

        edit::Loaded loaded;
        loaded.model = edit::Model::fresh(5, 3);
        Editor e("plain/level.txt", std::move(loaded), true);
        EXPECT_FALSE(e.save());
        EXPECT_NE(e.message().find(c.said), std::string::npos) << e.message();
        edit::armRecovery(&e);
        testing::internal::CaptureStderr();
        sys::runFatalHook();
        const std::string said = testing::internal::GetCapturedStderr();
        edit::armRecovery(nullptr);
        EXPECT_NE(said.find("could not be written"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_TRUE(fs::is_empty(folder)) << "nothing written into it";
    }
    // Missing, it is made for this user alone, and used.
    fs::remove_all(dir.path() / "state");
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(5, 3);
    Editor e("plain/level.txt", std::move(loaded), true);
    edit::armRecovery(&e);
    testing::internal::CaptureStderr();
    sys::runFatalHook();
    const std::string said = testing::internal::GetCapturedStderr();
    edit::armRecovery(nullptr);
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0) << said;
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(edit::findRecoveries("plain/level.txt").offers.size(), 1u) << said;
}

// More recovery files than are offered: the newest are, oldest first, and the older ones are
// named and left alone.
TEST_F(RecoveryTest, OnlyTheNewestFewAreOfferedAndTheRestNamed) {
    const std::size_t planted = edit::kMaxOffers + 4;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < planted; ++i)
        paths.push_back(plant(200 + static_cast<int>(i),
                              "4\n1\n2222\n0 0\nv" + std::to_string(i) + "\n",
                              static_cast<int>(100 - i)));
    const edit::Recoveries found = edit::findRecoveries("level.txt");
    ASSERT_EQ(found.offers.size(), edit::kMaxOffers);
    for (std::size_t i = 0; i < edit::kMaxOffers; ++i)
        EXPECT_EQ(found.offers[i].path, paths[planted - edit::kMaxOffers + i]);
    ASSERT_EQ(found.notOffered.size(), planted - edit::kMaxOffers);
    for (std::size_t i = 0; i < planted - edit::kMaxOffers; ++i) {
        EXPECT_NE(found.notOffered[i].find(paths[i]), std::string::npos) << found.notOffered[i];
        EXPECT_NE(found.notOffered[i].find("more than 8"), std::string::npos);
    }
    Editor e = openOffering(kLevel);
    std::size_t asked = 0;
    while (screenDump().find("Restore it?") != std::string::npos && asked <= planted) {
        press(e, {'n'});
        ++asked;
    }
    EXPECT_EQ(asked, edit::kMaxOffers);
    for (const std::string& path : paths) EXPECT_TRUE(fs::exists(path)) << path;
}

// Recovery files of 4 MB each: only the one on offer is in memory, never all of them.
TEST_F(RecoveryTest, OnlyTheFileOnOfferIsRead) {
    constexpr std::size_t kBytes = std::size_t{4} << 20;
    const std::string big = "2000\n2000\n" + std::string(kBytes, '1') + "\n0 0\nbig\n";
    for (int i = 0; i < static_cast<int>(edit::kMaxOffers); ++i) plant(300 + i, big, 50 - i);
    const std::size_t before = heapInUse();
    Editor e = openOffering(kLevel);
    EXPECT_LT(heapInUse(), before + 2 * kBytes) << "more than the first file read";
    EXPECT_NE(screenDump().find("Restore it?"), std::string::npos);
    press(e, {'n', 'n', 'n'});
    EXPECT_LT(heapInUse(), before + 2 * kBytes) << "answered ones kept in memory";
    EXPECT_NE(screenDump().find("Restore it?"), std::string::npos) << "five more to come";
}

// An offer names its file, time and size on one row, however long the name: the middle of the
// name gives way.
TEST_F(RecoveryTest, AnOfferShowsNameTimeAndSizeWithinItsRow) {
    const std::string name = "begin-" + std::string(150, 'n') + "-end.txt";
    const std::string path = name + ".recovery-4242";
    dir.write(path, "4\n1\n2222\n0 0\nlong\n");
    const edit::Recovery offer{path, 1'800'000'000'000'000'000, 19};
    const std::string line = edit::offerLine(offer, 80);
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_EQ(line.rfind("Recovery file begin-", 0), 0u) << line;
    EXPECT_NE(line.find("n....txt.recovery-4242, 2027-"), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 10), ", 19 bytes") << line;
    // A character of several bytes is never cut in two.
    const std::string wide = edit::offerLine(
        {std::string(60, 'a') + "\u00e9\u00e9\u00e9" + std::string(60, 'b'), 0, 1}, 40);
    EXPECT_EQ(console::printableText(wide), wide) << wide;

    dir.write(name, kLevel);
    Editor e(name, edit::readLevel(kLevel), false);
    e.offerRecoveries(edit::RecoveryOffers(edit::findRecoveries(name).offers, kLevel));
    e.draw();
    const std::string screen = screenDump();
    EXPECT_NE(screen.find("Recovery file ./begin-n"), std::string::npos) << screen;
    EXPECT_NE(screen.find(".txt.recovery-4242, "), std::string::npos) << screen;
    EXPECT_NE(screen.find(", 18 bytes"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Restore it? y restores"), std::string::npos) << screen;
}

// The image the hook writes follows every edit, on a level of several blocks: each change, and
// each second change after one already in the image, is in the file exactly as a save writes it.
TEST_F(RecoveryTest, TheRecoveryFileFollowsEveryEdit) {
    const std::string bytes = edit::writeLevel(edit::Model::fresh(300, 200), false);
    dir.write("level.txt", bytes);
    Editor e("level.txt", edit::readLevel(bytes), false);
    edit::armRecovery(&e);
    const auto written = [&] {
        edit::refreshRecovery();
        testing::internal::CaptureStderr();
        sys::runFatalHook();
        testing::internal::GetCapturedStderr();
        // A run takes the hook; this sets it again and keeps the images, as a new arming would
        // not.
        edit::armPlayFolder(nullptr);
        return readAll(edit::recoveryPath("level.txt"));
    };
    edit::Model& m = e.model();
    struct Step {
        const char* what;
        std::function<void()> change;
    } steps[] = {
        {"a tile in the first block", [&] { m.set(5, 5, Flame); }},
        {"a second tile in that block", [&] { m.set(6, 5, Wall); }},
        {"a tile in the last block", [&] { m.set(290, 195, Medkit); }},
        {"a fill over every block",
         [&] {
             m.fill({10, 10, 280, 190}, Exit);
         }},
        {"the start", [&] { m.setStart(3, 3); }},
        {"the caption", [&] { m.setCaption("second"); }},
        {"an undo", [&] { m.undo(); }},
        {"two undos",
         [&] {
             m.undo();
             m.undo();
         }},
        {"a redo", [&] { m.redo(); }},
        {"a resize", [&] { m.resize(120, 310); }},
        {"a tile after the resize", [&] { m.set(100, 300, Flame); }},
        {"the resize undone",
         [&] {
             m.undo();
             m.undo();
         }},
        {"a key", [&] { press(e, {'2'}); }},
        {"another key",
         [&] {
             press(e, {keys::kPrefixExtended, keys::kRight, '6'});
         }},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_TRUE(written() == edit::writeLevel(m, false)) << "after " << step.what;
    }
    // Saved, nothing is written; changed again, the new change is.
    ASSERT_TRUE(e.save());
    written();
    EXPECT_FALSE(fs::exists(edit::recoveryPath("level.txt")));
    m.set(1, 1, Wall);
    EXPECT_TRUE(written() == edit::writeLevel(m, false)) << "after a change after the save";
    edit::armRecovery(nullptr);
}

}  // namespace
