// The Windows console backend: kernel32 presents the screen model, the runtime's _getch reads
// the keys.
//
// Every present writes the whole 80 × 25 model with one WriteConsoleOutputW, so a turn reaches
// the console as one update, without the flicker of clearing it first, and in UTF-16, so what is
// shown does not hang on the console's code page. Waiting for a key sleeps on the console input
// handle. The console's cursor, text attribute and input mode are put back on every way out:
// the end of the game, Ctrl-C, Ctrl-Break, closing the window and a crash.
#include <conio.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "console/backend.h"
#include "console/input_events.h"
#include "console/keys.h"
#include "console/windows_cells.h"
#include "console/windows_keys.h"
#include "console/windows_mouse.h"
#include "system/fatal_hook.h"

namespace console::backend {

namespace {

static_assert(windows::kRightAlt == RIGHT_ALT_PRESSED && windows::kLeftAlt == LEFT_ALT_PRESSED &&
              windows::kRightCtrl == RIGHT_CTRL_PRESSED &&
              windows::kLeftCtrl == LEFT_CTRL_PRESSED && windows::kShift == SHIFT_PRESSED &&
              windows::kEnhancedKey == ENHANCED_KEY);

// What the console's own Ctrl-C handling would leave as the exit code.
constexpr UINT kInterruptedExitCode = 0xC000013A;
// Ctrl-C (keys::kCtrlC): with processed input the console turns it into a control event; its code
// can reach _getch only when the key comes while _getch has switched processed input off for its
// read.
constexpr DWORD kPeekBatch = 64;

// A critical section, entered for the life of a Lock. The control handler runs on a thread of its
// own, so presenting and restoring must not interleave.
class CriticalSection {
public:
    CriticalSection() { InitializeCriticalSection(&section_); }
    ~CriticalSection() { DeleteCriticalSection(&section_); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    void enter() { EnterCriticalSection(&section_); }
    void leave() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

class Lock {
public:
    explicit Lock(CriticalSection& section) : section_(section) { section_.enter(); }
    ~Lock() { section_.leave(); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CriticalSection& section_;
};

struct WindowsConsole {
    HANDLE hConsole = INVALID_HANDLE_VALUE;  // the screen buffer, "CONOUT$"
    HANDLE input = INVALID_HANDLE_VALUE;     // the input queue _getch reads, "CONIN$"
    bool active = false;

    WORD savedAttribute = 7;
    CONSOLE_CURSOR_INFO savedCursor{25, TRUE};
    DWORD savedInputMode = 0;
    bool inputModeSaved = false;

    windows::Runtime runtime = windows::Runtime::Windows;
    bool cursorShown = true;
    // The key's own code, read at once after a 0 or 224 prefix.
    int secondCode = -1;
    // While another program runs in the console, Ctrl-C and Ctrl-Break are its own.
    bool childRunning = false;
    // The level editor's mouse: reports read off the queue, each waiting to be delivered as the
    // pair kPrefixKeypad, kMouse; and the report whose pair was delivered last.
    bool mouse = false;
    bool mouseHeld = false;
    MouseEvent mice[16] = {};
    int mouseFirst = 0, mouseCount = 0;
    MouseEvent delivered;
    CHAR_INFO frame[kRows * kColumns]{};
    CriticalSection lock;
};

WindowsConsole windowsConsole;

// Wine's ntdll.dll tells its version; the one of Windows has no such export.
windows::Runtime runtimeInUse() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return wine ? windows::Runtime::Wine : windows::Runtime::Windows;
}

HANDLE openConsoleFile(const char* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void showCursor(bool visible) {
    CONSOLE_CURSOR_INFO info = windowsConsole.savedCursor;
    info.bVisible = visible ? TRUE : FALSE;
    SetConsoleCursorInfo(windowsConsole.hConsole, &info);
    windowsConsole.cursorShown = visible;
}

BOOL WINAPI onControl(DWORD event);

// Puts the console back as the game found it, cursor visible. The caller holds the lock. The
// control handler goes too: once the console is restored there is nothing left for it to do,
// and it must not run while the process's statics are torn down.
void restoreLocked() {
    if (!windowsConsole.active) return;
    windowsConsole.active = false;
    showCursor(true);
    SetConsoleTextAttribute(windowsConsole.hConsole, windowsConsole.savedAttribute);
    if (windowsConsole.inputModeSaved)
        SetConsoleMode(windowsConsole.input, windowsConsole.savedInputMode);
    SetConsoleCtrlHandler(onControl, FALSE);
}

void restore() {
    Lock lock(windowsConsole.lock);
    restoreLocked();
}

// Ctrl-C, Ctrl-Break, or the window closing: restore and end here, whatever the game is doing.
[[noreturn]] void quit() {
    Lock lock(windowsConsole.lock);
    // The shell's prompt comes on the last row, which no level view reaches, not in the middle of
    // the level.
    if (windowsConsole.active)
        SetConsoleCursorPosition(windowsConsole.hConsole, {0, static_cast<SHORT>(kRows - 1)});
    restoreLocked();
    sys::runFatalHook();
    ExitProcess(kInterruptedExitCode);
}

BOOL WINAPI onControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (windowsConsole.childRunning) return TRUE;
            [[fallthrough]];
        case CTRL_CLOSE_EVENT:
            quit();
        default:
            return FALSE;
    }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
    restore();
    sys::runFatalHook();
    return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void onExit() {
    restore();
}

windows::InputEvent inputEvent(const INPUT_RECORD& record) {
    windows::InputEvent event;
    if (record.EventType != KEY_EVENT) return event;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    event.isKey = true;
    event.keyDown = key.bKeyDown != FALSE;
    event.scanCode = key.wVirtualScanCode;
    event.ch = static_cast<char16_t>(key.uChar.UnicodeChar);
    event.controlKeys = key.dwControlKeyState;
    return event;
}

enum class Queue { Empty, Key, Broken };

// A mouse event as a report for the editor, kept until it is read; reports that find the queue
// full are dropped.
void queueMouse(const MOUSE_EVENT_RECORD& record) {
    WindowsConsole& con = windowsConsole;
    windows::MouseRecord plain;
    plain.column = record.dwMousePosition.X;
    plain.row = record.dwMousePosition.Y;
    plain.leftDown = (record.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
    plain.moved = (record.dwEventFlags & MOUSE_MOVED) != 0;
    if (record.dwEventFlags != 0 && !plain.moved) return;  // wheels and double clicks
    const MouseEvent event = windows::mouseEvent(plain, con.mouseHeld);
    constexpr int kRoom = static_cast<int>(sizeof con.mice / sizeof con.mice[0]);
    if (event.action == MouseAction::None || con.mouseCount == kRoom) return;
    con.mice[(con.mouseFirst + con.mouseCount++) % kRoom] = event;
}

// The oldest report: delivered as its pair, the report kept for readMouse.
int takeMouse() {
    WindowsConsole& con = windowsConsole;
    constexpr int kRoom = static_cast<int>(sizeof con.mice / sizeof con.mice[0]);
    con.delivered = con.mice[con.mouseFirst];
    con.mouseFirst = (con.mouseFirst + 1) % kRoom;
    --con.mouseCount;
    con.secondCode = keys::kMouse;
    return keys::kPrefixKeypad;
}

// Looks at the input queue: reads away the events _getch would pass over, up to the first one it
// gives codes for, which stays queued.
Queue lookAtQueue() {
    INPUT_RECORD records[kPeekBatch];
    for (;;) {
        DWORD count = 0;
        if (!PeekConsoleInputW(windowsConsole.input, records, kPeekBatch, &count))
            return Queue::Broken;
        if (count == 0) return Queue::Empty;
        DWORD skipped = 0;
        while (skipped < count &&
               !windows::givesKeyCodes(inputEvent(records[skipped]), windowsConsole.runtime)) {
            if (windowsConsole.mouse && records[skipped].EventType == MOUSE_EVENT)
                queueMouse(records[skipped].Event.MouseEvent);
            ++skipped;
        }
        if (skipped > 0) {
            DWORD read = 0;
            if (!ReadConsoleInputW(windowsConsole.input, records, skipped, &read))
                return Queue::Broken;
        }
        if (skipped < count || windowsConsole.mouseCount > 0) return Queue::Key;
    }
}

}  // namespace

void open() {
    WindowsConsole& con = windowsConsole;
    con.hConsole = openConsoleFile("CONOUT$");
    con.input = openConsoleFile("CONIN$");
    if (con.hConsole == INVALID_HANDLE_VALUE || con.input == INVALID_HANDLE_VALUE) {
        std::fputs("labyrinth: the game needs a console window\n", stderr);
        std::exit(1);
    }

    con.runtime = runtimeInUse();

    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(con.hConsole, &info)) con.savedAttribute = info.wAttributes;
    GetConsoleCursorInfo(con.hConsole, &con.savedCursor);
    con.inputModeSaved = GetConsoleMode(con.input, &con.savedInputMode) != FALSE;

    {
        Lock lock(con.lock);
        con.active = true;
    }
    std::atexit(onExit);
    std::set_terminate([] {
        restore();
        std::abort();
    });
    SetUnhandledExceptionFilter(onCrash);
    SetConsoleCtrlHandler(onControl, TRUE);

    // The buffer cannot be made smaller than the window: shrink the window into 80 × 25 first,
    // then size the buffer, then let the window show all of it.
    const SHORT windowWidth = info.srWindow.Right - info.srWindow.Left + 1;
    const SHORT windowHeight = info.srWindow.Bottom - info.srWindow.Top + 1;
    SMALL_RECT window{0, 0,
                      static_cast<SHORT>((windowWidth < kColumns ? windowWidth : kColumns) - 1),
                      static_cast<SHORT>((windowHeight < kRows ? windowHeight : kRows) - 1)};
    SetConsoleWindowInfo(con.hConsole, TRUE, &window);
    SetConsoleScreenBufferSize(con.hConsole,
                               {static_cast<SHORT>(kColumns), static_cast<SHORT>(kRows)});
    window = {0, 0, static_cast<SHORT>(kColumns - 1), static_cast<SHORT>(kRows - 1)};
    SetConsoleWindowInfo(con.hConsole, TRUE, &window);

    // Keys one at a time without echo; Ctrl-C as a control event; no quick-edit selection, which
    // would freeze the game while the mouse holds it.
    SetConsoleMode(con.input, ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS);
    showCursor(false);
}

void present(const Screen& screen, bool cursorVisible) {
    WindowsConsole& con = windowsConsole;
    Lock lock(con.lock);
    if (!con.active) return;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const windows::ConsoleCell cell = windows::consoleCell(screen.cell(column, row));
            CHAR_INFO& out = con.frame[row * kColumns + column];
            out.Char.UnicodeChar = static_cast<WCHAR>(cell.ch);
            out.Attributes = cell.attribute;
        }
    }
    SMALL_RECT region{0, 0, static_cast<SHORT>(kColumns - 1), static_cast<SHORT>(kRows - 1)};
    WriteConsoleOutputW(con.hConsole, con.frame,
                        {static_cast<SHORT>(kColumns), static_cast<SHORT>(kRows)}, {0, 0}, &region);
    // The cursor follows the model even while hidden, so that the shell goes on below the game's
    // last line when it ends.
    SetConsoleCursorPosition(con.hConsole, {screen.cursor().X, screen.cursor().Y});
    if (cursorVisible != con.cursorShown) showCursor(cursorVisible);
}

std::uint32_t tickCount() {
    return GetTickCount();
}

void sleep(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

bool waitForKey(std::uint32_t milliseconds) {
    if (windowsConsole.secondCode >= 0 || windowsConsole.mouseCount > 0) return true;
    const DWORD start = GetTickCount();
    for (;;) {
        const Queue queue = lookAtQueue();
        if (queue == Queue::Key) return true;
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= milliseconds) return false;
        // The handle is signalled while any event is queued; the events that are no keys have
        // just been read away, so this sleeps until something new comes or the time is up.
        if (queue == Queue::Broken ||
            WaitForSingleObject(windowsConsole.input, milliseconds - elapsed) == WAIT_FAILED) {
            Sleep(milliseconds - elapsed);
            return false;
        }
    }
}

int readKey() {
    WindowsConsole& con = windowsConsole;
    if (con.secondCode >= 0) {
        const int code = con.secondCode;
        con.secondCode = -1;
        return code;
    }
    // _getch is called only with a key queued, so it never blocks with processed input off and
    // Ctrl-C stays a control event.
    for (;;) {
        if (con.mouseCount > 0) return takeMouse();
        const Queue queue = lookAtQueue();
        if (con.mouseCount > 0) return takeMouse();
        if (queue == Queue::Key) break;
        if (queue == Queue::Broken || WaitForSingleObject(con.input, INFINITE) == WAIT_FAILED)
            return -1;  // the keyboard cannot be read
    }
    const int code = _getch();
    if (code == keys::kCtrlC) quit();
    if (code == keys::kPrefixKeypad || code == keys::kPrefixExtended) con.secondCode = _getch();
    return code;
}

MouseEvent readMouse() {
    const MouseEvent event = windowsConsole.delivered;
    windowsConsole.delivered = {};
    return event;
}

void suspend() {
    Lock lock(windowsConsole.lock);
    if (!windowsConsole.active) return;
    windowsConsole.childRunning = true;
    showCursor(true);
    SetConsoleTextAttribute(windowsConsole.hConsole, windowsConsole.savedAttribute);
    if (windowsConsole.inputModeSaved)
        SetConsoleMode(windowsConsole.input, windowsConsole.savedInputMode);
}

void resume() {
    Lock lock(windowsConsole.lock);
    if (!windowsConsole.active) return;
    windowsConsole.childRunning = false;
    windowsConsole.secondCode = -1;
    windowsConsole.mouseCount = 0;
    windowsConsole.delivered = {};
    FlushConsoleInputBuffer(windowsConsole.input);
    SetConsoleMode(windowsConsole.input, ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS |
                                             (windowsConsole.mouse ? ENABLE_MOUSE_INPUT : 0));
    showCursor(false);
}

void announce(std::string_view) {}  // the console's own screen reader reads the screen

void dropWaitingKeys() {
    windowsConsole.secondCode = -1;
    windowsConsole.mouseCount = 0;
    windowsConsole.delivered = {};
    FlushConsoleInputBuffer(windowsConsole.input);
}

void close(int) { restore(); }

}  // namespace console::backend

namespace console {

// The editor's input: mouse reports as well as keys (Ctrl-S already comes as 19). Quick-edit
// selection stays off, so the mouse reaches the editor.
void enableEditorInput() {
    backend::Lock lock(backend::windowsConsole.lock);
    backend::windowsConsole.mouse = true;
    if (backend::windowsConsole.active)
        SetConsoleMode(backend::windowsConsole.input,
                       ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS | ENABLE_MOUSE_INPUT);
}

}  // namespace console
