// The scoreboard from a folder of replays, every replay a run played through the game itself:
// each level's finishers ranked by time, then turns, then hit points; every file that is no
// replay or does not check named once with its reason; names from the folder escaped for the
// terminal and for the page.
#include "scores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "base64url.h"
#include "recorded_runs.h"
#include "score_page.h"
#include "support.h"
#include "system/input_file.h"

namespace fs = std::filesystem;

namespace {

// Returns the file names on one level's board in rank order. Boards are keyed by a pair of source
// text and level number, and the source text is "folder " plus the path exactly as it was given. A
// missing board gives an empty list, so a comparison fails with a readable difference.
std::vector<std::string> namesOn(const check::Scoreboard& board, const fs::path& levels,
                                 std::int32_t level) {
    std::vector<std::string> names;
    const auto found = board.boards.find({"folder " + levels.string(), level});
    if (found == board.boards.end()) return names;
    for (const check::ScoredRun& run : found->second.best) names.push_back(run.file);
    return names;
}

// The pointer goes into the board's own list, so the board must outlive it: call this on a named
// board, not straight on the result of scored(). It is null when the level has no board or the
// file is not on it.
const check::ScoredRun* runOf(const check::Scoreboard& board, const fs::path& levels,
                              std::int32_t level, const std::string& file) {
    const auto found = board.boards.find({"folder " + levels.string(), level});
    if (found == board.boards.end()) return nullptr;
    for (const check::ScoredRun& run : found->second.best)
        if (run.file == file) return &run;
    return nullptr;
}

// The mixed folder, made once: recording it plays a few dozen games.
class Scores : public testing::Test {
protected:
    // An exception while the folder is made is kept as text rather than thrown on, so that SetUp
    // can report it for the tests of the suite.
    static void SetUpTestSuite() {
        scratch_ = new ScratchDir("labyrinth-scores-test");
        root_ = scratch_->path();
        try {
            recorded::writeMixedFolder(root_);
        } catch (const std::exception& e) {
            made_ = e.what();
        }
    }
    // A fatal failure here keeps the test body from running on a half-made folder.
    void SetUp() override { ASSERT_EQ(made_, "") << "the folder of replays was not made"; }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    // Plays the whole folder again at every call. A function that returns a value cannot use
    // ASSERT, so a failure is recorded with EXPECT and an empty board goes back for the caller's
    // own checks to fail on.
    static check::Scoreboard scored() {
        // The braces hold the named levels folder, the packs folder and the home levels, in that
        // order; with the first one set, the replays are checked on it.
        const auto board = check::scoreFolder(root_ / "replays", {root_ / "levels", {}, {}});
        EXPECT_TRUE(board.has_value());
        return board.value_or(check::Scoreboard{});
    }
    static fs::path levels() { return root_ / "levels"; }

    // Static because googletest builds a new fixture object for each test, while the folder is
    // shared by the whole suite.
    static ScratchDir* scratch_;
    static fs::path root_;
    static std::string made_;  // what went wrong making the folder
};

ScratchDir* Scores::scratch_ = nullptr;
fs::path Scores::root_;
std::string Scores::made_;

TEST_F(Scores, EachLevelRanksItsFinishersByTimeThenTurnsThenHitPoints) {
    const check::Scoreboard board = scored();
    // A file name cannot hold a slash, so the closing tag is spelled with a backslash.
    const std::string script = "<script>alert(1)<\\script>.txt";
    const std::string quotes = "quo\"te's & <b>.txt";
    // Two terminal sequences: one that sets the window title, ended by the bell byte, and one that
    // clears the screen.
    const std::string escapes = "\x1b]0;owned\x07\x1b[2J.txt";
    // a.txt: cut.txt fastest before it stopped; fast.txt and bump.txt as fast, bump.txt a turn
    // more; the hostile names at paces 250 to 290, each 10 ms slower; then the loss, then slow.
    EXPECT_EQ(
        namesOn(board, levels(), 1),
        (std::vector<std::string>{"cut.txt", "fast.txt", "bump.txt", "new\nline.txt", escapes,
                                  script, quotes, "javascript:alert(1)", "lost.txt", "slow.txt"}));
    // b.txt: bump.txt round the flame as fast as fast.txt across it, with more hit points.
    EXPECT_EQ(namesOn(board, levels(), 2),
              (std::vector<std::string>{"bump.txt", "fast.txt", "new\nline.txt", escapes, script,
                                        quotes, "javascript:alert(1)", "slow.txt"}));
    EXPECT_EQ(namesOn(board, levels(), 3),
              (std::vector<std::string>{"fast.txt", "new\nline.txt", escapes, script, quotes,
                                        "javascript:alert(1)", "slow.txt", "bump.txt"}));
    const check::ScoredRun* fast = runOf(board, levels(), 1, "fast.txt");
    const check::ScoredRun* bump = runOf(board, levels(), 1, "bump.txt");
    ASSERT_TRUE(fast && bump);
    // The level screen's three seconds, then three keys 200 ms apart.
    EXPECT_EQ(fast->milliseconds, 3600u);
    EXPECT_EQ(fast->turns, 3u);
    EXPECT_EQ(bump->milliseconds, 3600u);
    EXPECT_EQ(bump->turns, 4u);
    EXPECT_EQ(fast->outcome, "YOU WIN");
    const check::ScoredRun* acrossFlame = runOf(board, levels(), 2, "fast.txt");
    const check::ScoredRun* round = runOf(board, levels(), 2, "bump.txt");
    ASSERT_TRUE(acrossFlame && round);
    // Time and turns tie here, so hit points decide. The names alone would also put bump.txt
    // first; the strict difference in hit points shows that the ranking had a reason before it
    // came to the name.
    EXPECT_EQ(acrossFlame->milliseconds, round->milliseconds);
    EXPECT_EQ(acrossFlame->turns, round->turns);
    EXPECT_LT(acrossFlame->hp, round->hp);
    // The outcome is how the whole run ended, not the level: a run lost later still ranks on a
    // level it finished.
    EXPECT_EQ(runOf(board, levels(), 1, "lost.txt")->outcome, "GAME OVER");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(runOf(board, levels(), 1, "cut.txt")->outcome.rfind("cut off", 0), 0u);
    // The ten names listed for level 1; cut.txt and lost.txt are not on level 2's list, which
    // leaves eight.
    EXPECT_EQ(board.boards.at({"folder " + levels().string(), 1}).finished, 10u);
    EXPECT_EQ(board.boards.at({"folder " + levels().string(), 2}).finished, 8u);
    EXPECT_EQ(board.boards.size(), 3u);
}

TEST_F(Scores, EveryFileThatIsNoReplayOrDoesNotCheckIsSkippedOnceWithItsReason) {
    const check::Scoreboard board = scored();
    // In the order the board lists them, by the bytes of the name, so the name starting with 0xFF
    // comes last. The texts are fragments that the reason must contain, not whole reasons.
    const struct {
        const char* file;
        const char* says;
    } expected[] = {
        {"empty.txt", "the file is empty"},
        {"garbage.bin", "line 1: "},
        {"link.txt", "symbolic link"},
        {"notes", "a folder"},
        {"other.txt", "made on other levels: level 3 c.txt differs"},
        {"\xff\xfe.txt", "line 1: replay format 9"},
    };
    // Fatal, because the loop indexes both lists by the same number; equal sizes also rule out a
    // file named twice.
    ASSERT_EQ(board.skipped.size(), std::size(expected));
    for (std::size_t i = 0; i < board.skipped.size(); ++i) {
        EXPECT_EQ(board.skipped[i].file, expected[i].file);
        EXPECT_NE(board.skipped[i].reason.find(expected[i].says), std::string::npos)
            << board.skipped[i].file << ": " << board.skipped[i].reason;
    }
    // The ten that check and the six skipped; the link and the subfolder count as files here.
    EXPECT_EQ(board.files, 16u);
    EXPECT_EQ(board.verified, 10u);
}

TEST_F(Scores, TheWorkingFolderIsGivenBackAndAFolderThatDoesNotOpenGivesNothing) {
    // The suite's folder is the working folder all along; each replay's levels are entered.
    scored();
    EXPECT_EQ(fs::current_path(), root_);
    EXPECT_FALSE(check::scoreFolder(root_ / "no such folder", {root_ / "levels", {}, {}}));
    // A file in the folder's place gives nothing as well, even one that is a good replay.
    EXPECT_FALSE(check::scoreFolder(root_ / "replays" / "fast.txt", {root_ / "levels", {}, {}}));
}

TEST_F(Scores, TheTextNamesEveryRunInRankAndNoNameDrivesTheTerminal) {
    std::ostringstream out;
    check::writeScoreText(scored(), out);
    const std::string text = out.str();
    // The times follow from the paces: three keys at 250 ms after the three seconds make 3.750 s,
    // and at 260 ms 3.780 s. A name with control bytes is quoted and its bytes written as \x and
    // two hex digits; a plain name stays bare.
    const std::string head = "level 1 (a.txt) of folder " + levels().string() +
                             ": 10 runs finished it\n"
                             "  1. 3.300 s, 3 turns, 100 hp: cut off: cut.txt\n"
                             "  2. 3.600 s, 3 turns, 100 hp: YOU WIN: fast.txt\n"
                             "  3. 3.600 s, 4 turns, 100 hp: YOU WIN: bump.txt\n"
                             "  4. 3.750 s, 3 turns, 100 hp: YOU WIN: 'new\\x0Aline.txt'\n"
                             "  5. 3.780 s, 3 turns, 100 hp: YOU WIN: "
                             "'\\x1B]0;owned\\x07\\x1B[2J.txt'\n";
    const std::size_t at = text.find(head);
    EXPECT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\x07'), std::string::npos);
    EXPECT_NE(text.find("other.txt: skipped: made on other levels"), std::string::npos) << text;
    EXPECT_NE(text.find("'\\xFF\\xFE.txt': skipped: line 1: replay format 9"), std::string::npos);
    // The leading line break pins the count to the start of a line, so that a longer number ending
    // in 16 does not match.
    EXPECT_NE(text.find("\n16 files: 10 replays played on their levels, 6 skipped\n"),
              std::string::npos)
        << text;
    // Every line of the text is one the checker wrote: no name breaks one in two.
    std::istringstream lines(text);
    // Were the line break in "new\nline.txt" written raw, a line would begin with "line.txt",
    // neither indented nor holding a colon and a space.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("  ", 0) == 0 || line.find(": ") != std::string::npos) << line;
}

TEST_F(Scores, ThePageLinksEachRunToItsReplayAndHoldsNoMarkupFromTheFolder) {
    std::ostringstream out;
    check::writeScorePage(scored(), "https://example.org/labyrinth/", out);
    const std::string page = out.str();
    const std::string fast = readAll(root_ / "replays" / "fast.txt");
    // An empty read would encode to an empty text, and the search below would be for a link
    // without a run.
    ASSERT_FALSE(fast.empty());
    EXPECT_NE(page.find("<a href=\"https://example.org/labyrinth/#run=" + check::base64url(fast) +
                        "\">fast.txt</a>"),
              std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    // The backslash of the name is itself written as \x5C, so it cannot be taken for the start of
    // an escaped byte.
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;\\x5Cscript&gt;.txt</a>"), std::string::npos);
    EXPECT_NE(page.find("quo&quot;te&apos;s &amp; &lt;b&gt;.txt</a>"), std::string::npos);
    EXPECT_NE(page.find("\\x1B]0;owned\\x07\\x1B[2J.txt</a>"), std::string::npos);
    EXPECT_NE(page.find("<code>\\xFF\\xFE.txt</code>"), std::string::npos);
    EXPECT_EQ(page.find('\x1b'), std::string::npos);
    // This policy has the browser load nothing that no other directive allows.
    EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"),
              std::string::npos);
}

TEST(ScoresOfPacks, AReplayOfAPackIsCheckedOnThatPackUnlessAFolderIsNamed) {
    ScratchDir scratch("labyrinth-scores-packs");
    const fs::path packs = scratch.path() / "packs";
    const fs::path home = scratch.path() / "home";
    recorded::writeLevels(packs / "mini");
    recorded::writeLevels(home);
    fs::create_directories(scratch.path() / "replays");
    // One entry a level, with its keys and their pace.
    const recorded::Run win{{{"MMM", 200}, {"MMP", 200}, {"MMM", 200}}};
    recorded::record(packs / "mini", scratch.path() / "replays" / "pack.txt", win, "mini");
    // Recorded on mini's levels but naming another pack, so the name alone is what gets it
    // skipped.
    recorded::record(packs / "mini", scratch.path() / "replays" / "gone.txt", win, "gone");
    recorded::record(home, scratch.path() / "replays" / "home.txt", win);
    // No folder is named, so the replay's own pack decides, and home serves the one that names
    // none. The relative path works because the scratch folder is the working folder.
    const auto board = check::scoreFolder("replays", {{}, packs, home});
    ASSERT_TRUE(board);
    EXPECT_EQ(board->boards.count({"pack mini", 1}), 1u);
    const auto pack = board->boards.find({"pack mini", 1});
    ASSERT_NE(pack, board->boards.end());
    ASSERT_EQ(pack->second.best.size(), 1u);
    EXPECT_EQ(pack->second.best[0].file, "pack.txt");
    // Both places hold the same levels, yet their runs stay on separate boards, since the key
    // carries the source.
    EXPECT_EQ(namesOn(*board, home, 1), std::vector<std::string>{"home.txt"});
    ASSERT_EQ(board->skipped.size(), 1u);
    EXPECT_EQ(board->skipped[0].file, "gone.txt");
    EXPECT_EQ(board->skipped[0].reason, "its pack gone is not installed");
    // A folder named: every replay is checked on it, whatever pack it names.
    const auto named = check::scoreFolder("replays", {home, packs, {}});
    // The three runs are the same keys at the same pace, so they tie down to the name, which gives
    // the alphabetical order expected here.
    ASSERT_TRUE(named);
    EXPECT_EQ(namesOn(*named, home, 1),
              (std::vector<std::string>{"gone.txt", "home.txt", "pack.txt"}));
}

TEST(ScoresOfLongRuns, ARunTooLongForALinkIsRankedWithoutOne) {
    ScratchDir scratch("labyrinth-scores-long");
    recorded::writeLevels(scratch.path() / "levels");
    fs::create_directories(scratch.path() / "replays");
    // Six thousand turns standing still before the exit, two keys taking turns, so that no two
    // keys in a row share a line: a replay of about 60 KB.
    std::string still;
    for (int i = 0; i < 3000; ++i) still += " 0";
    const recorded::Run dawdle{{{still + "MMM", 1}}, 0, false};
    recorded::record(scratch.path() / "levels", scratch.path() / "replays" / "long.txt", dawdle);
    const std::string bytes = readAll(scratch.path() / "replays" / "long.txt");
    // The premise of the test: base64 turns three bytes into four characters, so about 60 KB
    // becomes about 80,000 characters, which must exceed the limit.
    ASSERT_GT(check::base64url(bytes).size(), check::kMostRunLinkText);
    const auto board = check::scoreFolder("replays", {scratch.path() / "levels", {}, {}});
    ASSERT_TRUE(board);
    const check::ScoredRun* run = runOf(*board, scratch.path() / "levels", 1, "long.txt");
    ASSERT_TRUE(run);
    // Two keys in each of 3000 rounds, then the three that reach the exit.
    EXPECT_EQ(run->turns, 6003u);
    EXPECT_EQ(run->link, "");
    std::ostringstream page;
    check::writeScorePage(*board, "index.html", page);
    EXPECT_NE(page.str().find("long.txt (too long to watch from a link)"), std::string::npos);
    // The board holds this one run, so no run link may appear anywhere on the page.
    EXPECT_EQ(page.str().find("#run="), std::string::npos);
}

// The listing sees a file; a link put in its place before it is read is not followed either.
TEST(ScoresOfLinks, AReplayIsOpenedWithoutFollowingALinkInItsPlace) {
    ScratchDir scratch("labyrinth-scores-links");
    scratch.write("real.txt", "labyrinth-replay 1\n");
    fs::create_symlink("real.txt", scratch.path() / "link.txt");
    // Opening it with the default first shows that the link resolves, so the refusal below comes
    // from the flag and not from a broken link.
    sys::InputFile followed("link.txt");
    EXPECT_TRUE(followed.isOpen());
    sys::InputFile refused("link.txt", sys::InputFile::Links::Refuse);
    EXPECT_FALSE(refused.isOpen());
    sys::InputFile file("real.txt", sys::InputFile::Links::Refuse);
    EXPECT_TRUE(file.isOpen());
}

TEST(ScoreRanking, TimeThenTurnsThenHitPointsThenTheName) {
    // In the first three cases the winner is worse on what is compared later: 1000 ms with 90
    // turns and 10 hit points beats 1001 ms with 1 turn and 100. Comparing in another order would
    // fail here.
    const struct {
        check::ScoredRun first, second;
    } cases[] = {
        {{"b", 1000, 90, 10, "", ""}, {"a", 1001, 1, 100, "", ""}},  // less time beats all
        {{"b", 1000, 5, 10, "", ""}, {"a", 1000, 6, 100, "", ""}},   // then fewer turns
        {{"b", 1000, 5, 11, "", ""}, {"a", 1000, 5, 10, "", ""}},    // then more hit points
        {{"a", 1000, 5, 10, "", ""}, {"b", 1000, 5, 10, "", ""}},    // then the name
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(check::rankedBefore(c.first, c.second)) << c.first.file;
        // The reverse must be false too, as a strict order requires.
        EXPECT_FALSE(check::rankedBefore(c.second, c.first)) << c.first.file;
    }
}

TEST(Base64url, TheAlphabetOfTheLinksWithoutPadding) {
    const struct {
        // A std::string rather than a char pointer, so the last case keeps its zero byte. Its
        // first three bytes split into the values 62, 63, 62, 63, giving "-_-_", and the lone zero
        // byte gives "AA".
        std::string bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"fooba", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xfb\xff\xbf\0", 4), "-_-_AA"},
    };
    for (const auto& c : cases) EXPECT_EQ(check::base64url(c.bytes), c.text) << c.text;
}

TEST(SiteAddress, HttpAndRelativeAddressesOnly) {
    // The scheme is matched without regard to case. Refused are other schemes, a web scheme
    // without two slashes or a host, and addresses starting with two slashes or backslashes, which
    // browsers take as another host. An address with its own fragment would clash with the "#run="
    // added to it, and browsers drop a tab inside a scheme, so "java\tscript:" would run as
    // script.
    const struct {
        const char* text;
        bool taken;
    } cases[] = {
        {"index.html", true},
        {"https://example.org/labyrinth/", true},
        {"HTTP://example.org/play.html?x=\"<b>\"", true},
        {"/games/labyrinth/index.html", true},
        {"../index.html", true},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"data:text/html,<script>", false},
        {"//evil.example/", false},
        {"\\\\evil.example/", false},
        {"https:evil", false},
        {"https:///path", false},
        {"index.html#level=x", false},
        {"index .html", false},
        {"java\tscript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check::siteAddress(c.text).has_value(), c.taken) << c.text;
}

}  // namespace
