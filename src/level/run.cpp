/*
 * Plays a run through a list of levels, from the password prompt to the ending banner. start must
 * succeed before turn is called: it reads the list, picks the first level, loads it and shows its
 * screen. Each turn then moves the player, updates the level and, on completion, goes on through
 * nextLevel. currentLevel indexes levels, levelFiles and passwords alike, and the last entry of
 * figures_ belongs to the level being played.
 */
#include "level/run.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "console/console.h"
#include "console/keys.h"
#include "level/banners.h"
#include "level/level_words.h"

namespace {

bool isDirection(int key) {
    namespace keys = console::keys;
    return key == keys::kUp || key == keys::kLeft || key == keys::kRight || key == keys::kDown;
}

// Both banners are written in the attribute the last turn left: the hit-point line's yellow.
void showBanner(const char* const* lines, int count) {
    console::clearScreen();
    // The last line is written after the loop without a newline. count must be at least 1, as
    // lines[count - 1] is read regardless.
    for (int i = 0; i + 1 < count; ++i) {
        console::write(lines[i]);
        console::newline();
    }
    console::write(lines[count - 1]);
    console::pause();
}

}  // namespace

Run::Run(std::filesystem::path folder)
    : caption(new char[kCaptionBufferSize]()), folder_(std::move(folder)) {}

namespace {
// The run whose level and player the console's describer reads, if any.
const Run* describing = nullptr;
}  // namespace

// The describer reads this run's level and player: it goes with them, unless a newer run has
// put its own in place.
Run::~Run() {
    if (describing != this) return;
    console::setDescriber(nullptr);
    describing = nullptr;
}

RunStart Run::start(const std::function<void()>& listRead) {
    if (const RunStart list = readLevelList(); list != RunStart::Started) return list;
    if (listRead) listRead();
    console::setTextAttribute(kTextAttribute);
    console::clearScreen();
    console::write("Enter password, or hit enter to start a new game: ");
    console::announce(kPromptWords);
    char line[kPasswordFieldSize];
    console::readLine(line, kPasswordFieldSize);
    currentLevel = passwordStart(line, levelCount);
    startLevel_ = currentLevel;
    const Caption first = loadCurrent();
    std::memcpy(caption.get(), first.text, sizeof first.text);
    caption[kCaptionBufferSize - 1] = '\0';
    // The lambda looks up currentLevel on each call, so it follows the run from level to level. It
    // holds this, so the run must stay at its address until the destructor takes the describer
    // away.
    console::setDescriber([this] { return describeSurroundings(levels[currentLevel], player); });
    describing = this;
    showLevelScreen(true);
    return RunStart::Started;
}

RunStart Run::readLevelList() {
    LevelList list;
    // The leading :: picks the free function; without it the name would find this member.
    if (!::readLevelList(folder_, list)) return RunStart::ListDidNotOpen;
    levelCount = list.count;
    if (levelCount <= 0) return RunStart::NoLevels;
    levels.reset(new Level[levelCount]);
    levelFiles = std::move(list.names);
    passwords.reset(new Password[levelCount]);
    // Starts at 1 because a password is shown only on reaching a level from the one before it,
    // which never happens for the first.
    for (std::int32_t i = 1; i < levelCount && i < kLevelsWithPasswords; ++i)
        std::memcpy(passwords[i].text, kLevelPasswords[i], kPasswordLength + 1);
    return RunStart::Started;
}

Caption Run::loadCurrent() {
    const Caption loaded =
        levels[currentLevel].load(folder_, levelFiles[currentLevel].text, player);
    const std::uint32_t now = console::tickCount();
    // turn writes to figures_.back(), so each load must add its entry before the next turn. Levels
    // are numbered from 1 here.
    figures_.push_back(LevelFigures{currentLevel + 1, false, 0, 0, now, now});
    return loaded;
}

RunStep Run::turn(int key) {
    TurnWatch watch(player);
    // Any other key still costs a turn: the player stays put, but the level updates and the turn
    // is counted.
    if (isDirection(key)) player.move(key);
    watch.moved(levels[currentLevel], player);
    const LevelStatus status = levels[currentLevel].update();
    console::announce(watch.words(player));
    LevelFigures& here = figures_.back();
    ++here.turns;
    here.lastTurnAt = console::tickCount();
    switch (status) {
        case LevelStatus::Playing:
            return RunStep::Playing;
        case LevelStatus::Completed:
            here.finished = true;
            // Must be stored before nextLevel, which hands player to the next level's load. That
            // load also adds to figures_, which can move its entries and leave here dangling.
            here.hpAtExit = player.hp;
            return nextLevel() ? RunStep::NextLevel : RunStep::Victory;
        case LevelStatus::Dead:
            break;
    }
    return RunStep::GameOver;
}

bool Run::nextLevel() {
    ++currentLevel;
    // With three levels, completing the third takes currentLevel from 2 to 3, and false comes back
    // before anything is loaded.
    if (currentLevel >= levelCount) return false;
    const Caption next = loadCurrent();
    // Nothing reads a completed level again: only the current level holds its grid.
    levels[currentLevel - 1].unload();
    std::copy(std::begin(next.text), std::end(next.text), caption.get());
    caption[kCaptionBufferSize - 1] = '\0';
    showLevelScreen(false);
    return true;
}

// fresh is for the level a run starts on, which shows no password. Otherwise the screen gives the
// password of the level just reached, so currentLevel must already have moved on.
void Run::showLevelScreen(bool fresh) {
    console::clearScreen();
    console::setTextAttribute(kTextAttribute);
    console::write("\n\n\n\n\n\n\n\n                      ");
    if (fresh) {
        console::write("          \n\n                             Level ");
        console::writeNumber(currentLevel + 1);
        console::write("\n\n       ");
        console::write(caption.get());
    } else {
        console::write("Way to go!\n\n                 Password: ");
        console::write(passwords[currentLevel].text);
        console::write("\n\n                             Level ");
        console::writeNumber(currentLevel + 1);
        console::write("\n\n       ");
        console::write(caption.get());
    }
    console::announce(levelScreenWords(currentLevel + 1, caption.get(),
                                       fresh ? nullptr : passwords[currentLevel].text));
    console::sleep(kLevelScreenMs);
}

void Run::showEnding(RunStep ending) {
    if (ending == RunStep::Victory) {
        // Announced ahead of the banner, since showBanner ends in a pause.
        console::announce(kVictoryWords);
        showBanner(kVictoryBanner, kVictoryLines);
    } else {
        console::announce(kGameOverWords);
        showBanner(kGameOverBanner, kGameOverLines);
    }
}
