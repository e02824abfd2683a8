// The editor's files under faults and hostile neighbours: what another user may plant where the
// editor writes, files it must not replace without asking, folders that refuse, and what earlier
// editors left behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "console/test_console.h"
#include "editor.h"
#include "level_io.h"
#include "level_list_view.h"
#include "model.h"
#include "pressed_keys.h"
#include "recovery.h"
#include "saved_file.h"
#include "scratch_dir.h"
#include "support.h"
#include "system/fatal_hook.h"
#include "system/files.h"

namespace {

namespace fs = std::filesystem;
using edit::Editor;

const std::string kLevel = "4\n1\n1040\n0 0\ncap\n";
const std::string kVictim = "a file of the same owner\n";

class FileSafetyTest : public ::testing::Test {
protected:
    void SetUp() override {
        testconsole::reset();
        // The fallback folder inside the scratch folder, never the tester's own.
        ::setenv("XDG_STATE_HOME", (dir.path() / "state").c_str(), 1);
    }
    void TearDown() override { ::unsetenv("XDG_STATE_HOME"); }

    Editor open(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        Editor e(name, edit::readLevel(bytes), false);
        e.draw();
        return e;
    }
    // What a signal's handler does, with the editor armed; returns what it said.
    std::string endBySignal(const Editor& e) {
        edit::armRecovery(&e);
        testing::internal::CaptureStderr();
        sys::runFatalHook();
        const std::string said = testing::internal::GetCapturedStderr();
        edit::armRecovery(nullptr);
        return said;
    }

    ScratchDir dir{"labyrinth-edit-safety"};
};

// Whatever another user plants at the names the recovery writer uses, it never follows,
// truncates or waits on it, and the unsaved level still reaches a recovery file.
TEST_F(FileSafetyTest, TheRecoveryWriterNeverFollowsOrTruncatesWhatItDidNotMake) {
    enum class Plant { Fifo, HardLink, SymLink, Folder };
    struct Case {
        const char* what;
        Plant plant;
        bool atTemporary;  // else at the recovery file's own name
    };
    const Case cases[] = {
        {"a pipe at the temporary name", Plant::Fifo, true},
        {"a hard link to a victim at the temporary name", Plant::HardLink, true},
        {"a symbolic link to a victim at the temporary name", Plant::SymLink, true},
        {"a folder at the temporary name", Plant::Folder, true},
        {"a symbolic link to a victim at the recovery name", Plant::SymLink, false},
        {"a folder at the recovery name", Plant::Folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.path() / "state");
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        Editor e = open("level.txt", kLevel);
        press(e, {'2'});
        dir.write("victim.txt", kVictim);
        const std::string final = edit::recoveryPath("level.txt");
        const std::string at = c.atTemporary ? final + ".writing" : final;
        switch (c.plant) {
            case Plant::Fifo:
                ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0);
                break;
            case Plant::HardLink:
                fs::create_hard_link("victim.txt", at);
                break;
            case Plant::SymLink:
                fs::create_symlink("victim.txt", at);
                break;
            case Plant::Folder:
                fs::create_directory(at);
                break;
        }
        const std::string said = endBySignal(e);
        EXPECT_EQ(readAll("victim.txt"), kVictim) << "the victim is untouched";
        const std::string written =
            fs::is_regular_file(final) ? final : edit::fallbackRecoveryPath("level.txt");
        const std::string recovered = readAll(written);
        EXPECT_EQ(recovered, "4\n1\n2040\n0 0\ncap\n") << said;
        EXPECT_NE(said.find("labyrinth-edit: the unsaved level of level.txt is in"),
                  std::string::npos)
            << said;
    }
}

// The handler writes the image made after the last finished change: a change under way (here a
// resize the main loop has not yet followed with a new image) never reaches it half done.
TEST_F(FileSafetyTest, TheRecoveryIsTheLevelAsOfTheLastFinishedChange) {
    Editor e = open("level.txt", kLevel);
    press(e, {'2'});
    edit::armRecovery(&e);
    e.model().resize(3000, 1000);  // not yet followed by refreshRecovery
    sys::runFatalHook();
    edit::armRecovery(nullptr);
    EXPECT_EQ(readAll(edit::recoveryPath("level.txt")), "4\n1\n2040\n0 0\ncap\n");
}

TEST_F(FileSafetyTest, WhereNoRecoveryCanBeWrittenTheEditorSaysSo) {
    // A folder that is a plain file refuses every new name, for any user.
    dir.write("plain", "not a folder");
    ::setenv("XDG_STATE_HOME", (dir.path() / "plain").c_str(), 1);
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(5, 3);
    Editor e("plain/level.txt", std::move(loaded), true);
    const std::string said = endBySignal(e);
    EXPECT_NE(said.find("labyrinth-edit: the unsaved level of plain/level.txt could not be "
                        "written to a recovery file"),
              std::string::npos)
        << said;
}

// A folder that refuses the save: the message names it and says to save elsewhere, and names
// the fallback place where the unsaved level goes if the editor is ended; it does go there.
TEST_F(FileSafetyTest, AFolderThatRefusesTheSaveIsNamedAndTheRecoveryGoesElsewhere) {
    dir.write("plain", "not a folder");
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(5, 3);
    Editor e("plain/level.txt", std::move(loaded), true);
    EXPECT_FALSE(e.save());
    const std::string fallback = edit::fallbackRecoveryPath("plain/level.txt");
    EXPECT_NE(e.message().find("the folder plain refuses new files"), std::string::npos)
        << e.message();
    EXPECT_NE(e.message().find("save elsewhere"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find(fallback), std::string::npos) << e.message();
    EXPECT_EQ(fallback.rfind((dir.path() / "state" / "labyrinth-edit").string(), 0), 0u);
    const std::string said = endBySignal(e);
    EXPECT_EQ(readAll(fallback), edit::writeLevel(e.model(), false)) << said;
    EXPECT_NE(said.find(fallback), std::string::npos) << said;
    // And the next editor on that level finds it there.
    const std::vector<edit::Recovery> found = edit::findRecoveries("plain/level.txt").offers;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, fallback);
}

// Every recovery file of ended editors is offered in turn; one equal to the saved level is not
// offered (and goes); one that cannot be restored says why.
TEST_F(FileSafetyTest, EveryRecoveryIsOfferedInTurnAndOneEqualToTheLevelIsNot) {
    dir.write("level.txt", kLevel);
    const std::string prefix = sys::fittedPrefix("level.txt", ".recovery-");
    dir.write(prefix + "101", "4\n1\n2222\n0 0\nfirst\n");
    dir.write(prefix + "102", kLevel);
    dir.write(prefix + "103", "9999\n9999\n0\n0 0\nhuge\n");
    dir.write(prefix + "104.writing", "4\n1\n1111\n0 0\nunfinished\n");
    const edit::Recoveries found = edit::findRecoveries("level.txt");
    ASSERT_EQ(found.offers.size(), 3u);
    Editor e = open("level.txt", kLevel);
    e.offerRecoveries(edit::RecoveryOffers(found.offers, kLevel));
    e.draw();
    EXPECT_NE(screenDump().find("Restore it?"), std::string::npos);
    EXPECT_NE(screenDump().find(prefix + "101"), std::string::npos) << screenDump();
    press(e, {'n'});
    EXPECT_FALSE(fs::exists(prefix + "102")) << "equal to the level: nothing unsaved in it";
    EXPECT_NE(screenDump().find("Restore it?"), std::string::npos) << "the second one";
    EXPECT_NE(screenDump().find(prefix + "103"), std::string::npos) << screenDump();
    press(e, {'y'});
    EXPECT_NE(e.message().find("cannot restore"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find("9999 x 9999"), std::string::npos) << e.message();
    EXPECT_EQ(e.model().caption(), "cap") << "the level stays as it was";
    press(e, {'2', 'w'});
    EXPECT_FALSE(fs::exists(prefix + "101")) << "offered, then superseded by the save";
    EXPECT_FALSE(fs::exists(prefix + "103"));
}

TEST_F(FileSafetyTest, TemporarySaveFilesOfEndedEditorsAreRemoved) {
    std::int64_t dead = 4'000'000;
    while (sys::processAlive(dead)) ++dead;
    const std::string prefix = sys::savingPrefix("level.txt");
    const std::string ended = prefix + std::to_string(dead) + "-abcdef";
    const std::string running = prefix + "1-abcdef";  // process 1 always runs
    const std::string ours = prefix + std::to_string(sys::processId()) + "-abcdef";
    const std::string other = "other.txt.saving-" + std::to_string(dead) + "-abcdef";
    for (const std::string& name : {ended, running, ours, other}) dir.write(name, kLevel);
    EXPECT_EQ(edit::removeStaleSaves("level.txt"), 1);
    EXPECT_FALSE(fs::exists(ended));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(fs::exists(ours));
    EXPECT_TRUE(fs::exists(other)) << "another level's";
}

TEST_F(FileSafetyTest, AReadOnlyLevelIsWrittenOnlyWhenTheAuthorSaysSo) {
    Editor e = open("level.txt", kLevel);
    fs::permissions("level.txt", fs::perms(0444));
    press(e, {'2', 'w'});
    EXPECT_NE(screenDump().find("level.txt is read-only; write anyway? y / n"), std::string::npos)
        << screenDump();
    press(e, {'n'});
    EXPECT_EQ(readAll("level.txt"), kLevel);
    EXPECT_NE(screenDump().find("not saved: the file on disk is left as it is"), std::string::npos)
        << screenDump();
    // A quit that saves first, refused at the same question, leaves the editor open.
    press(e, {'q', 'y', 'n'});
    EXPECT_FALSE(e.done());
    EXPECT_EQ(readAll("level.txt"), kLevel);
    press(e, {'w', 'y'});
    EXPECT_EQ(readAll("level.txt"), "4\n1\n2040\n0 0\ncap\n");
    EXPECT_EQ(fs::status("level.txt").permissions(), fs::perms(0444)) << "still read-only";
    EXPECT_FALSE(e.done()) << "the quit was given up with its save";
}

TEST_F(FileSafetyTest, OnlyThePermissionBitsAreCopiedOntoTheSavedFile) {
    Editor e = open("level.txt", kLevel);
    ASSERT_EQ(::chmod("level.txt", 06777), 0);
    press(e, {'2', 'w'});
    ASSERT_EQ(readAll("level.txt"), "4\n1\n2040\n0 0\ncap\n");
    struct stat st {};
    ASSERT_EQ(::stat("level.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u) << "no set-user-id, set-group-id or sticky bit";
}

TEST_F(FileSafetyTest, HardLinksAndDanglingLinksAreNeverSilentlyReplaced) {
    Editor linked = open("level.txt", kLevel);
    fs::create_hard_link("level.txt", "other-name.txt");
    press(linked, {'2', 'w'});
    EXPECT_NE(screenDump().find("level.txt has 2 names (hard links)"), std::string::npos)
        << screenDump();
    press(linked, {'n'});
    EXPECT_EQ(readAll("level.txt"), kLevel);
    press(linked, {'w', 'y'});
    EXPECT_EQ(readAll("level.txt"), "4\n1\n2040\n0 0\ncap\n");
    EXPECT_EQ(readAll("other-name.txt"), kLevel) << "the other name keeps the old level";

    fs::create_symlink("nowhere/level.txt", "dangling.txt");
    edit::Loaded loaded;
    loaded.model = edit::Model::fresh(5, 3);
    Editor dangling("dangling.txt", std::move(loaded), true);
    EXPECT_FALSE(dangling.save());
    EXPECT_NE(dangling.message().find("is a link to nowhere/level.txt, which is not there"),
              std::string::npos)
        << dangling.message();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("dangling.txt"))) << "the link stays";

    dir.write("target.txt", kLevel);
    fs::create_symlink("target.txt", "link.txt");
    Editor viaLink = open("target.txt", kLevel);
    Editor e("link.txt", edit::readLevel(kLevel), false);
    press(e, {'2', 'w'});
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status("link.txt"))) << "a working link stays";
    EXPECT_EQ(readAll("target.txt"), "4\n1\n2040\n0 0\ncap\n");
}

// A copy that keeps the size and the time (cp -p, rsync -t, tar x) shows in the digest.
TEST_F(FileSafetyTest, ASameSizeChangeThatKeptTheTimeIsNotOverwrittenWithoutAsking) {
    Editor e = open("level.txt", kLevel);
    const auto time = fs::last_write_time("level.txt");
    dir.write("level.txt", "4\n1\n1111\n0 0\ncap\n");
    fs::last_write_time("level.txt", time);
    press(e, {'2', 'w'});
    EXPECT_NE(screenDump().find("changed on disk"), std::string::npos) << screenDump();
    press(e, {'n'});
    EXPECT_EQ(readAll("level.txt"), "4\n1\n1111\n0 0\ncap\n");
}

TEST_F(FileSafetyTest, ALevelWhoseNameFillsTheFileSystemsLimitSaves) {
    for (std::size_t length : {200u, 242u, 250u, 255u}) {
        const std::string name = std::string(length - 4, 'n') + ".txt";
        SCOPED_TRACE(length);
        Editor e = open(name, kLevel);
        press(e, {'2', 'w'});
        EXPECT_EQ(readAll(name), "4\n1\n2040\n0 0\ncap\n") << e.message();
        press(e, {'1'});
        const std::string said = endBySignal(e);
        EXPECT_EQ(readAll(edit::recoveryPath(name)), "4\n1\n1040\n0 0\ncap\n") << said;
        EXPECT_LE(sys::nameOf(edit::recoveryPath(name)).size() + 8, sys::kMaxNameBytes);
    }
}

TEST_F(FileSafetyTest, TheLevelListKeepsTheLinesTheGameDoesNotRead) {
    dir.write("initialator.txt", "2\na.txt\nb.txt\n# notes the game skips\nc.txt\n");
    edit::LevelListView v(dir.path().string());
    EXPECT_NE(v.message().find("kept"), std::string::npos) << v.message();
    testconsole::keys({'x', 'w'});
    while (testconsole::pending() > 0) v.handleKey(console::readKey());
    EXPECT_EQ(readAll("initialator.txt"), "1\nb.txt\n# notes the game skips\nc.txt\n");
}

// A message longer than the row, or holding a line end, never scrolls the screen: the title
// with the file's name stays on the top row.
TEST_F(FileSafetyTest, AMessageNeverScrollsTheScreen) {
    const std::string name = "a-level-with-a-long-name-" + std::string(90, 'x') + "\n.txt";
    Editor e = open(name, kLevel);
    EXPECT_EQ(testconsole::screen().text(0).rfind("a-level-with-a-long-name-", 0), 0u)
        << screenDump();
}

// Play-test's folder: the user's alone, its files made new, and a write the disk cannot take
// fails there, not in the game ("The level list names no levels").
TEST_F(FileSafetyTest, PlayTestsFolderIsPrivateAndEveryWriteIsChecked) {
    ::setenv("TMPDIR", dir.path().c_str(), 1);
    std::string path;
    {
        sys::PrivateFolder folder;
        std::string error;
        ASSERT_TRUE(folder.make("labyrinth-edit-", error)) << error;
        path = folder.path();
        EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all);
        EXPECT_TRUE(folder.write("level.txt", kLevel, error)) << error;
        EXPECT_FALSE(folder.write("level.txt", kLevel, error)) << "made new, never replaced";
        // A disk that takes no more than 8 bytes of a file.
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 8;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const bool written = folder.write("initialator.txt", "1\nlevel.txt\n", error);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(written);
        EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    }
    EXPECT_FALSE(fs::exists(path)) << "the folder goes with its files";
    ::unsetenv("TMPDIR");
}

TEST(ResizeHistory, AResizeStepKeepsOnlyWhatItCutOff) {
    edit::Model m = edit::Model::fresh(2000, 2000);
    m.set(1999, 1999, 2);
    const std::vector<std::int32_t> before = m.grid().types;
    for (int i = 0; i < 15; ++i) {
        ASSERT_TRUE(m.resize(1999, 1999));
        ASSERT_TRUE(m.resize(2000, 2000));
    }
    EXPECT_LT(m.historyBytes(), std::size_t{2} << 20) << "30 resizes of a 2000 x 2000 level";
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(m.undo());
    EXPECT_EQ(m.grid().types, before) << "every cut cell comes back";
    ASSERT_TRUE(m.redo());
    EXPECT_EQ(m.width(), 1999);
    ASSERT_TRUE(m.redo());
    EXPECT_EQ(m.type(1999, 1999), 0) << "grown back: new squares are floor";
    // Both sides at once: wider and lower.
    edit::Model n = edit::Model::fresh(6, 4);
    const std::vector<std::int32_t> six = n.grid().types;
    ASSERT_TRUE(n.resize(9, 2));
    ASSERT_TRUE(n.undo());
    EXPECT_EQ(n.grid().types, six);
    EXPECT_EQ(n.width(), 6);
}

}  // namespace
