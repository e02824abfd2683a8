// The terminal backend (Linux, macOS): ncursesw presents the screen model and reads the keys.
//
// ncurses is the presenter only: the model's changed cells are copied into it and refreshed once
// per present, so a turn reaches the terminal as one update of only what changed. The terminal
// is restored on every way out: normal exit, Ctrl-C, SIGTERM, SIGHUP and the crash signals.
// The game's headers come first: term.h defines macros (newline among them) that would clash.
// clang-format off
#include "console/backend.h"
#include "console/blank_colours.h"
#include "console/display.h"
#include "console/printable_text.h"
#include "system/fatal_hook.h"
#include "system/program_path.h"
#include "console/size_hint.h"
#include "console/terminal_colors.h"
#include "console/terminal_keys.h"
#include "console/terminal_mouse.h"

// clang-format off
#include "console/backend.h"
#include "console/blank_colours.h"
#include "console/display.h"
#include "console/printable_text.h"
#include "system/fatal_hook.h"
#include "system/program_path.h"
#include "console/size_hint.h"
#include "console/terminal_colors.h"
#include "console/terminal_keys.h"
#include "console/terminal_mouse.h"

#include <curses.h>
#include <langinfo.h>
#include <term.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
// clang-format on

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <deque>
#include <exception>
#include <limits>
#include <string>
#include <vector>

namespace console::backend {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEscapeDelayMs = 25;
constexpr std::size_t kMaxPendingCodes = 4096;
// In the pending codes: a mouse report, delivered as keys::kPrefixKeypad, keys::kMouse.
constexpr int kMouseReport = -1;

struct Terminal {
    bool active = false;
    termios saved{};
    bool savedValid = false;
    // The terminal's own sequences that undo what the game did to it, for the signal handler,
    // which may only write().
    char restore[512] = {};
    std::size_t restoreLength = 0;
    bool utf8 = true;

    std::deque<int> pending;  // codes read from the terminal, not yet delivered
    // The mouse reports behind the kMouseReport entries of pending, and the one whose pair was
    // delivered last, for console::readMouse.
    std::deque<MouseEvent> mice;
    MouseEvent mouse;
    Cell shown[kRows][kColumns];
    // How each shown cell was painted: a cell that looks the same keeps its paint, so a present
    // sends only what changed (blank_colours.h).
    Paint painted[kRows][kColumns];
    bool shownValid = false;
    // ncurses shifts a row's cells sideways rather than rewriting them (erasing in the current
    // background the cells it brings in).
    bool rowsShift = false;
    const Screen* screen = nullptr;  // the model last presented, for redraws
    bool cursorVisible = false;

    Clock::time_point start = Clock::now();
    // While the terminal is too small the game is held: its clock stands still.
    bool tooSmall = false;
    Clock::time_point heldSince;
    Clock::duration held{};
};

Terminal terminal;

void addRestoreSequence(const char* sequence) {
    const std::size_t length = std::strlen(sequence);
    if (terminal.restoreLength + length >= sizeof terminal.restore) return;
    std::memcpy(terminal.restore + terminal.restoreLength, sequence, length);
    terminal.restoreLength += length;
}

void addRestore(const char* capability) {
    const char* sequence = tigetstr(const_cast<char*>(capability));
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) return;
    addRestoreSequence(sequence);
}

// Async-signal-safe: only write() and tcsetattr().
void restoreFromSignal() {
    if (!terminal.active) return;
    terminal.active = false;
    if (terminal.restoreLength > 0) {
        ssize_t ignored = ::write(STDOUT_FILENO, terminal.restore, terminal.restoreLength);
        (void)ignored;
    }
    if (terminal.savedValid) tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminal.saved);
}

void restore() {
    if (!terminal.active) return;
    terminal.active = false;
    curs_set(1);
    endwin();
    if (terminal.savedValid) tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminal.saved);
    std::fflush(stdout);
}

extern "C" void onSignal(int signal) {
    restoreFromSignal();
    sys::runFatalHook();
    // End with the signal's own status, as the shell expects.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

extern "C" void onExit() {
    restore();
}

[[noreturn]] void hangUp() {
    restoreFromSignal();
    sys::runFatalHook();
    std::signal(SIGHUP, SIG_DFL);
    std::raise(SIGHUP);
    std::_Exit(128 + SIGHUP);
}

void idleBriefly() {
    constexpr timespec kPause{0, 50'000'000};
    nanosleep(&kPause, nullptr);
}

// Every signal whose default action ends the process. Stopping, continuing and the signals
// ignored by default are not among them; SIGKILL cannot be caught.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

void catchSignal(int signal) {
    struct sigaction current {};
    // One left ignored by whoever started the game stays ignored, as it would without us.
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(signal, &action, nullptr);
}

void installSignalHandlers() {
    // Installed before ncurses starts, so it leaves SIGINT and SIGTERM to us; it keeps its own
    // SIGTSTP (suspend, then repaint after fg) and SIGWINCH (resize) handlers.
    for (int signal : kEndingSignals) catchSignal(signal);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) catchSignal(signal);
#endif
}

// Every key of code 100 or less is a turn: Ctrl-S and Ctrl-Q are no flow control, Ctrl-\ raises
// no SIGQUIT, and Ctrl-V and Ctrl-O are no line-editing keys. Ctrl-C and Ctrl-Z keep their
// signals. ncurses takes the result as the program's mode, so it comes back after a suspend.
void allKeysAreTurns() {
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    def_prog_mode();
}

// True when terminfo describes a terminal the game can draw on: one that addresses the cursor
// and tells its size. Looked at before ncurses starts, so a refused terminal is left untouched.
bool terminalCanDraw(std::string& why) {
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
        why = status == 1 ? "is a hard-copy terminal" : "is not known to terminfo";
        return false;
    }
    const char* cup = tigetstr(const_cast<char*>("cup"));
    const bool addresses = cup != nullptr && cup != reinterpret_cast<char*>(-1);
    const bool sized = lines > 0 && columns > 0;
    del_curterm(cur_term);
    if (!addresses)
        why = "cannot move the cursor";
    else if (!sized)
        why = "does not tell its size";
    return addresses && sized;
}

bool tooSmall() {
    return LINES < kRows || COLS < kColumns;
}

void showHint() {
    erase();
    const std::vector<std::string> hint = sizeHintLines(COLS, LINES);
    const int top = (LINES - static_cast<int>(hint.size())) / 2;
    for (std::size_t i = 0; i < hint.size(); ++i) {
        const int length = static_cast<int>(hint[i].size());
        mvaddnstr(top + static_cast<int>(i), (COLS - length) / 2, hint[i].c_str(), length);
    }
    leaveok(stdscr, TRUE);
    curs_set(0);
    refresh();
    terminal.shownValid = false;
}

void setCell(int row, int column, const Cell& cell, const Paint& paint) {
    char32_t ch = displayChar(cell.ch);
    if (!terminal.utf8 && ch > 0x7E) ch = U'?';
    if (terminal.utf8 && ch > 0x7E && wcwidth(static_cast<wchar_t>(ch)) != 1) ch = 0xFFFD;
    wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
    unsigned attrs;
    short pair;
    terminal::colourFor(paint.attribute, paint.anyForeground, attrs, pair);
    cchar_t out;
    setcchar(&out, text, attrs, pair, nullptr);
    mvadd_wch(row, column, &out);
}

void draw() {
    if (terminal.screen == nullptr) return;
    if (tooSmall()) {
        showHint();
        return;
    }
    const Screen& screen = *terminal.screen;
    for (int row = 0; row < kRows; ++row) {
        const Cell* cells = &screen.cell(0, row);
        Paint paints[kColumns];
        bool write[kColumns];
        if (terminal.shownValid)
            blankColours(cells, terminal.shown[row], terminal.painted[row], terminal.rowsShift,
                         paints, write);
        else
            blankColours(cells, nullptr, nullptr, false, paints, write);
        for (int column = 0; column < kColumns; ++column) {
            if (write[column]) setCell(row, column, cells[column], paints[column]);
            terminal.shown[row][column] = cells[column];
            terminal.painted[row][column] = paints[column];
        }
    }
    terminal.shownValid = true;
    if (terminal.cursorVisible) {
        leaveok(stdscr, FALSE);
        move(screen.cursor().Y, screen.cursor().X);
        curs_set(1);
    } else {
        leaveok(stdscr, TRUE);
        curs_set(0);
    }
    refresh();
}

void onResize() {
    const bool small = tooSmall();
    if (small && !terminal.tooSmall) {
        terminal.tooSmall = true;
        terminal.heldSince = Clock::now();
    } else if (!small && terminal.tooSmall) {
        terminal.tooSmall = false;
        terminal.held += Clock::now() - terminal.heldSince;
    }
    // Whatever the terminal made of the old picture, paint it anew. Where the terminal erases in
    // the current background (bce), or shows no colours, ncurses clears it first and then sends
    // only what is not blank. Elsewhere (tmux, screen) it cannot clear to the game's black: it
    // would write the whole screen in blanks and then the picture over them, twice the bytes of
    // painting each cell once, which is what redrawing every line does.
    if (has_colors() && tigetflag(const_cast<char*>("bce")) <= 0) {
        clearok(curscr, FALSE);  // asked for by ncurses' own handling of the new size
        redrawwin(stdscr);
    } else {
        clearok(curscr, TRUE);
    }
    terminal.shownValid = false;
    draw();
}

// ncurses hears of a new size through SIGWINCH, which it looks at when its read is interrupted: a
// resize that lands between its look and its wait is left until the next resize, and the hint
// would stay on a terminal big enough again, holding every key. So while the hint shows, the
// terminal's own size is asked after every read and at least every kSizeLookMs.
constexpr int kSizeLookMs = 100;

bool followTerminalSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0)
        return false;
    if (!is_term_resized(size.ws_row, size.ws_col)) return false;
    resizeterm(size.ws_row, size.ws_col);
    onResize();
    return true;
}

// Reads the terminal for at most `milliseconds` (negative: until a key) of game time; returns
// true when a game key code has been queued.
bool readInput(int milliseconds) {
    const std::uint32_t start = tickCount();
    for (;;) {
        int wait = terminal.tooSmall ? kSizeLookMs : -1;
        if (milliseconds >= 0 && !terminal.tooSmall) {
            const std::uint32_t elapsed = tickCount() - start;
            wait = elapsed >= static_cast<std::uint32_t>(milliseconds)
                       ? 0
                       : milliseconds - static_cast<int>(elapsed);
        }
        timeout(wait);
        wint_t ch = 0;
        errno = 0;
        const Clock::time_point before = Clock::now();
        const int result = get_wch(&ch);
        if (terminal.tooSmall && !(result == KEY_CODE_YES && ch == KEY_RESIZE)) {
            followTerminalSize();
            // Keys typed while the hint showed are taken once the game goes on.
            if (!terminal.tooSmall && !terminal.pending.empty()) return true;
        }
        if (result == ERR) {
            const int error = errno;
            // The hint's look at the size timed out: no failure.
            if (wait == kSizeLookMs && Clock::now() - before >= std::chrono::milliseconds(wait))
                continue;
            if (wait == 0 || (milliseconds >= 0 && !terminal.tooSmall &&
                              tickCount() - start >= static_cast<std::uint32_t>(milliseconds)))
                return false;
            if (error == EINTR) continue;
            // The read failed at once: either the terminal is gone, and the game ends as on a
            // hang-up, or the game runs in the background, and it waits to be brought back.
            // Either way it must not spin.
            if (tcgetpgrp(STDIN_FILENO) == -1) hangUp();
            idleBriefly();
            continue;
        }
        if (result == KEY_CODE_YES && ch == KEY_RESIZE) {
            onResize();
            // The size may have moved on since ncurses asked for it.
            if (terminal.tooSmall) followTerminalSize();
            // Keys typed while the hint showed are taken once the game goes on.
            if (!terminal.tooSmall && !terminal.pending.empty()) return true;
            continue;
        }
        if (result == KEY_CODE_YES && ch == KEY_MOUSE) {
            if (terminal.tooSmall) continue;  // the editor's plan is not on the screen
            const MouseEvent mouse = terminal::readMouseReport();
            if (mouse.action == MouseAction::None || terminal.pending.size() >= kMaxPendingCodes)
                continue;
            terminal.pending.push_back(kMouseReport);
            terminal.mice.push_back(mouse);
            return true;
        }
        const terminal::KeyCodes key = terminal::translateKey(result == KEY_CODE_YES, ch);
        if (key.count == 0) continue;
        for (int i = 0; i < key.count && terminal.pending.size() < kMaxPendingCodes; ++i)
            terminal.pending.push_back(key.codes[i]);
        // While the hint shows the game is held: keys wait in the queue, as during any wait.
        if (terminal.tooSmall) continue;
        return true;
    }
}

}  // namespace

void open() {
    // Each program names itself: the editor opens the console too.
    std::string self = sys::programPath().filename().string();
    if (self.empty()) self = "labyrinth";
    self = printableText(self);
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "%s: needs a terminal for its standard input and output\n",
                     self.c_str());
        std::exit(1);
    }
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    terminal.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

    std::string why;
    const bool usable = terminalCanDraw(why);
    terminal.savedValid = usable && tcgetattr(STDIN_FILENO, &terminal.saved) == 0;
    if (usable) installSignalHandlers();
    if (!usable || newterm(nullptr, stdout, stdin) == nullptr) {
        const char* term = std::getenv("TERM");
        if (why.empty()) why = "cannot be used";
        // TERM comes from outside: it is shown, never sent.
        std::fprintf(stderr, "%s: cannot run on this terminal (TERM=%s): it %s\n", self.c_str(),
                     printableText(term != nullptr ? term : "").c_str(), why.c_str());
        std::exit(1);
    }
    terminal.active = true;
    std::atexit(onExit);
    std::set_terminate([] {
        restore();
        std::abort();
    });
    set_escdelay(kEscapeDelayMs);
    cbreak();  // keys one at a time, while Ctrl-C and Ctrl-Z keep their signals
    noecho();
    nonl();  // Enter reads as 13
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    meta(stdscr, TRUE);
    // By default ncurses looks for waiting keys while it updates the terminal and, when there
    // are some, sends what it has of the frame so far: a player holding a key would see frames
    // half drawn. A present goes out whole, keys waiting or not.
    typeahead(-1);
    allKeysAreTurns();
    curs_set(0);
    leaveok(stdscr, TRUE);
    terminal::setUpColours();
    terminal.rowsShift = tigetflag(const_cast<char*>("bce")) > 0 && has_ic();
    terminal::learnExtendedKeys();
    addRestore("sgr0");
    addRestore("cnorm");
    addRestore("rmkx");
    addRestore("rmcup");
    // Until the screen has been left once, ncurses sends what it has after every cursor move,
    // so a frame would reach the terminal in pieces, one row at a time. Leaving and entering it
    // once here, before anything is drawn, makes each present one write.
    endwin();
    doupdate();
    terminal.start = Clock::now();
}

void present(const Screen& screen, bool cursorVisible) {
    terminal.screen = &screen;
    terminal.cursorVisible = cursorVisible;
    draw();
}

std::uint32_t tickCount() {
    Clock::duration running = Clock::now() - terminal.start - terminal.held;
    if (terminal.tooSmall) running -= Clock::now() - terminal.heldSince;
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(running).count());
}

void sleep(std::uint32_t milliseconds) {
    // Keys pressed meanwhile wait in the queue; a resize is redrawn at once.
    const std::uint32_t start = tickCount();
    for (;;) {
        const std::uint32_t elapsed = tickCount() - start;
        if (elapsed >= milliseconds) return;
        readInput(static_cast<int>(milliseconds - elapsed));
    }
}

bool waitForKey(std::uint32_t milliseconds) {
    // readInput keeps its own deadline: it returns only with a key queued or the time up.
    constexpr std::uint32_t kLongest = std::numeric_limits<int>::max();
    return !terminal.pending.empty() ||
           readInput(static_cast<int>(milliseconds < kLongest ? milliseconds : kLongest));
}

int readKey() {
    while (terminal.pending.empty()) readInput(-1);
    const int code = terminal.pending.front();
    terminal.pending.pop_front();
    if (code != kMouseReport) return code;
    terminal.mouse = terminal.mice.front();
    terminal.mice.pop_front();
    terminal.pending.push_front(keys::kMouse);
    return keys::kPrefixKeypad;
}

MouseEvent readMouse() {
    const MouseEvent mouse = terminal.mouse;
    terminal.mouse = {};
    return mouse;
}

void restoreMouseOnSignal() {
    // The xterm mouse modes ncurses may have turned on; endwin turns them off on a normal exit.
    addRestoreSequence("\033[?1006l\033[?1003l\033[?1002l\033[?1000l");
}

void suspend() {
    if (!terminal.active) return;
    def_prog_mode();
    endwin();
}

void resume() {
    if (!terminal.active) return;
    reset_prog_mode();
    terminal.pending.clear();
    clearok(curscr, TRUE);
    terminal.shownValid = false;
    draw();
}

void announce(std::string_view) {}  // the terminal's own screen reader reads the screen

void dropWaitingKeys() {
    terminal.pending.clear();
    terminal.mice.clear();
    terminal.mouse = {};
    flushinp();  // and whatever the terminal holds that ncurses has not read yet
}

void close(int) {
    restore();
}

}  // namespace console::backend
