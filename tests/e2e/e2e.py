#!/usr/bin/env python3
"""End-to-end runs of labyrinth in a real terminal: tmux panes of 80 x 25.

Each case starts the game in a fresh tmux session through wrapper.sh, drives it with send-keys
and signals, reads the pane with `capture-pane -p -e` (characters and colours) and looks at what
the game left behind: its exit status, `stty -a` and the cursor. One line per case, then
"N passed, N failed". Standard library only.

Environment: LABYRINTH_BIN (default build/labyrinth from the repository root), E2E_JOBS (cases
run at once, default 4), E2E_TIMEOUT_SCALE (multiplies every timeout, default 1), E2E_TMUX_SOCKET
(default e2e), E2E_ONLY (run only the cases whose name contains this text).
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURES = os.path.join(HERE, "fixtures")
WRAPPER = os.path.join(HERE, "wrapper.sh")
TMUX_CONF = os.path.join(HERE, "tmux.conf")
BIN = os.path.abspath(os.path.join(ROOT, os.environ.get("LABYRINTH_BIN", "build/labyrinth")))
SOCKET = os.environ.get("E2E_TMUX_SOCKET", "e2e")
SCALE = float(os.environ.get("E2E_TIMEOUT_SCALE", "1"))
JOBS = int(os.environ.get("E2E_JOBS", "4"))
POLL = 0.05

ENV = dict(os.environ, LANG="C.UTF-8")
for name in ("TMUX", "TMUX_PANE", "LC_ALL", "LC_CTYPE"):
    ENV.pop(name, None)

COLUMNS, ROWS = 80, 25
PROMPT = "Enter password, or hit enter to start a new game: "
PAUSE = "Press any key to continue . . . "
HINT = "Please make the terminal at least 80 x 25"

GAME_OVER = [
    '       __',
    '     //__\\           _  _   ___      __   _      _  ___   ___',
    '    //  _     /\\    / \\/ \\ /___/    //\\\\  \\\\    // /___/ /   \\',
    '    || |_\\   /  \\   |/\\/\\| |__     //  \\\\  \\\\  //  |___  | O /',
    '     \\\\__|| /    \\  ||  || |___    \\\\  //   \\\\//   |___  ||¯\\',
    '      \\__/ / _/\\_ \\ |_\\/_| \\___\\    \\\\//     \\/    \\___\\ |/ \\\\',
    '',
    PAUSE.rstrip(),
]
YOU_WIN = [
    '    _    _                 _              _               _',
    '    \\\\  //  ___   _  _     \\\\            //   O          | |',
    '     \\\\//  // \\\\  \\||/      \\\\    /\\    //    _          | |',
    '      //   || ||  ||||       \\\\  //\\\\  //    | |   ||/\\  |_|',
    '     //    || ||  |\\/|        \\\\//  \\\\//     | |   ||/\\\\  _',
    '    //     \\\\_//  \\__/         \\/    \\/      | |   || || |_|',
    '',
    PAUSE.rstrip(),
]

# Colours by the Windows console numbers the game draws with (bit 0 blue, 1 green, 2 red,
# 3 intensity) turned into terminal colour numbers (1 red, 2 green, 4 blue, 8 bright).
BLACK, RED, GREY, DARK_GREY, BRIGHT_RED, YELLOW, BRIGHT_BLUE, BRIGHT_WHITE = 0, 1, 7, 8, 9, 11, 12, 15

PLAYER_FRAMES = [[" 0>", "<| ", "' \\"], ["<0 ", " |>", "/ '"]]
FLAME_FRAMES = [[" ^ ", "^ ^", " ^ "], ["^ ^", "  ^", " ^ "], ["  ^", "^^ ", "^  "]]
EXIT_GLYPH = ["/*\\", "|*|", "\\*/"]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def timeout(seconds):
    return seconds * SCALE


# --- tmux --------------------------------------------------------------------------------------

def tmux(*args, check_rc=True):
    result = subprocess.run(["tmux", "-u", "-L", SOCKET, "-f", TMUX_CONF, *args],
                            env=ENV, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if check_rc and result.returncode != 0:
        raise Failure("tmux %s: %s" % (" ".join(args[:2]),
                                        result.stderr.decode(errors="replace").strip()))
    return result.stdout.decode("utf-8", errors="surrogateescape")


# --- reading a pane ------------------------------------------------------------------------------

class Cell:
    __slots__ = ("ch", "fg", "bg", "attrs")

    def __init__(self, ch, fg, bg, attrs):
        self.ch, self.fg, self.bg, self.attrs = ch, fg, bg, attrs

    def __eq__(self, other):
        return (self.ch, self.fg, self.bg, self.attrs) == (other.ch, other.fg, other.bg,
                                                           other.attrs)

    def __repr__(self):
        return "%r fg=%s bg=%s%s" % (self.ch, self.fg, self.bg,
                                     "".join(" " + a for a in sorted(self.attrs)))


SGR_NAMES = {1: "bold", 2: "dim", 3: "italic", 4: "underline", 5: "blink", 7: "reverse",
             8: "hidden", 9: "strike"}
SGR_OFF = {21: ("bold",), 22: ("bold", "dim"), 23: ("italic",), 24: ("underline",),
           25: ("blink",), 27: ("reverse",), 28: ("hidden",), 29: ("strike",)}
ESCAPE = re.compile(r"\x1b\[([0-9;:]*)m|\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)")


class Screen:
    """A pane as tmux holds it: rows of cells with their colours (None: the default colour)."""

    def __init__(self, captured, width):
        self.width = width
        self.rows = []
        fg = bg = None
        attrs = set()
        for line in captured.split("\n")[:-1] if captured.endswith("\n") else captured.split("\n"):
            row = []
            pos = 0
            for match in ESCAPE.finditer(line):
                for ch in line[pos:match.start()]:
                    row.append(Cell(ch, fg, bg, frozenset(attrs)))
                pos = match.end()
                if match.group(1) is None:
                    continue
                fg, bg = self._sgr(match.group(1), fg, bg, attrs)
            for ch in line[pos:]:
                row.append(Cell(ch, fg, bg, frozenset(attrs)))
            while len(row) < width:
                row.append(Cell(" ", None, None, frozenset()))
            self.rows.append(row[:width])

    @staticmethod
    def _sgr(params, fg, bg, attrs):
        values = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(values):
            v = values[i]
            if v == 0:
                fg = bg = None
                attrs.clear()
            elif v in SGR_NAMES:
                attrs.add(SGR_NAMES[v])
            elif v in SGR_OFF:
                attrs.difference_update(SGR_OFF[v])
            elif 30 <= v <= 37:
                fg = v - 30
            elif 90 <= v <= 97:
                fg = v - 90 + 8
            elif 40 <= v <= 47:
                bg = v - 40
            elif 100 <= v <= 107:
                bg = v - 100 + 8
            elif v == 39:
                fg = None
            elif v == 49:
                bg = None
            elif v in (38, 48):
                if i + 2 < len(values) and values[i + 1] == 5:
                    colour = values[i + 2]
                    i += 2
                elif i + 4 < len(values) and values[i + 1] == 2:
                    colour = "#%02x%02x%02x" % tuple(values[i + 2:i + 5])
                    i += 4
                else:
                    colour = None
                if v == 38:
                    fg = colour
                else:
                    bg = colour
            i += 1
        return fg, bg

    def text(self, row, column=0, length=None):
        if row >= len(self.rows):
            return ""
        end = self.width if length is None else column + length
        return "".join(c.ch for c in self.rows[row][column:end])

    def line(self, row):
        return self.text(row).rstrip()

    def cell(self, column, row):
        return self.rows[row][column]

    def lines(self):
        return [self.line(r) for r in range(len(self.rows))]

    def dump(self):
        return "\n".join("    |" + line for line in self.lines())


# --- one game in one pane ----------------------------------------------------------------------

class Game:
    """The game started in a fresh tmux session, in a scratch copy of a fixture folder."""

    counter = 0
    lock = threading.Lock()

    def __init__(self, fixture=None, term=None, width=COLUMNS, height=ROWS, viewer=False):
        with Game.lock:
            Game.counter += 1
            self.name = "case%d" % Game.counter
        self.tmp = tempfile.mkdtemp(prefix="labyrinth-e2e-")
        self.dir = os.path.join(self.tmp, "game")
        self.out = os.path.join(self.tmp, "out")
        os.mkdir(self.out)
        if fixture:
            shutil.copytree(os.path.join(FIXTURES, fixture), self.dir)
        else:
            os.mkdir(self.dir)
        self.last = None
        command = " ".join(shquote(a) for a in [WRAPPER, self.out, self.dir, BIN, term or ""])
        tmux("new-session", "-d", "-s", self.name, "-x", str(width), "-y", str(height), command)
        self.title = self.display("#{pane_title}")
        # capture-pane leaves out the background of cells that the program erased (with el, el1
        # or ech on a terminal with bce, as ncurses does for TERM=xterm*). A read-only client of
        # the game's session, in a pane whose terminal has no bce, gets every such cell drawn as
        # a blank in its colour; its pane is read instead.
        self.viewer = None
        if viewer:
            self.viewer = self.name + "-view"
            tmux("new-session", "-d", "-s", self.viewer, "-x", str(width), "-y", str(height),
                 "env -u TMUX tmux -u -L %s attach -r -t %s" % (shquote(SOCKET), self.name))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.viewer:
            tmux("kill-session", "-t", self.viewer, check_rc=False)
        tmux("kill-session", "-t", self.name, check_rc=False)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def display(self, fmt):
        return tmux("display-message", "-p", "-t", self.name, fmt).rstrip("\n")

    def capture(self):
        captured = tmux("capture-pane", "-p", "-e", "-N", "-t", self.viewer or self.name)
        width = int(self.display("#{pane_width}"))
        self.last = Screen(captured, width)
        return self.last

    def keys(self, *keys):
        tmux("send-keys", "-t", self.name, *keys)

    def type(self, text):
        tmux("send-keys", "-t", self.name, "-l", text)

    def wait(self, predicate, what, seconds=10):
        """Polls the pane until predicate(screen) holds; the screen it held on."""
        deadline = time.monotonic() + timeout(seconds)
        while True:
            screen = self.capture()
            if predicate(screen):
                return screen
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for %s; the pane shows:\n%s"
                              % (what, screen.dump()))
            time.sleep(POLL)

    def wait_text(self, row, column, text, seconds=10):
        return self.wait(lambda s: s.text(row, column, len(text)) == text,
                         "%r at column %d, row %d" % (text, column, row), seconds)

    def file(self, name):
        try:
            with open(os.path.join(self.out, name), "rb") as f:
                return f.read().decode("utf-8", errors="replace")
        except FileNotFoundError:
            return None

    def wait_file(self, name, what, seconds=10, empty=False):
        deadline = time.monotonic() + timeout(seconds)
        while True:
            content = self.file(name)
            if content or (empty and content is not None):
                return content
            if time.monotonic() > deadline:
                screen = self.capture()
                raise Failure("timed out waiting for %s; the pane shows:\n%s"
                              % (what, screen.dump()))
            time.sleep(POLL)

    def pid(self):
        return int(self.wait_file("pid", "the game's process id").strip())

    def exit_status(self, seconds=10):
        return int(self.wait_file("rc", "the game to end", seconds).strip())

    def check_restored(self, when):
        """After the game has ended: the terminal is back in its usual modes."""
        flags = self.file("stty").split()
        check("echo" in flags and "icanon" in flags,
              "after %s stty -a lacks echo or icanon: %s" % (when, self.file("stty").strip()))
        check(self.display("#{cursor_flag}") == "1",
              "after %s the cursor is still hidden" % when)
        check(self.display("#{alternate_on}") == "0",
              "after %s the pane is still on the alternate screen" % when)


def shquote(text):
    return "'" + text.replace("'", "'\\''") + "'"


# --- what the screens hold ---------------------------------------------------------------------

def blank(cell):
    return cell.ch == " "


def hp_of(screen):
    match = re.match(r"HP: (-?\d+)$", screen.text(5, 40, 12).rstrip())
    return int(match.group(1)) if match else None


def level_drawn(screen):
    return hp_of(screen) is not None


def glyph_at(screen, column, row):
    return [screen.text(row + i, column, 3) for i in range(3)]


def player_at(column, row):
    return lambda s: glyph_at(s, column, row) in PLAYER_FRAMES


def check_start_form(screen, number, caption):
    """The level screen of a new game: Level N at column 29 of row 10, the caption at column 7
    of row 12, nothing else."""
    expected = [""] * ROWS
    expected[10] = " " * 29 + "Level %d" % number
    expected[12] = " " * 7 + caption
    check(screen.lines() == expected,
          "the start form of level %d is not right:\n%s" % (number, screen.dump()))


def check_completion_form(screen, password, number, caption):
    expected = [""] * ROWS
    expected[8] = " " * 22 + "Way to go!"
    expected[10] = " " * 17 + "Password: " + password
    expected[12] = " " * 29 + "Level %d" % number
    expected[14] = " " * 7 + caption
    check(screen.lines() == expected,
          "the completion form of level %d is not right:\n%s" % (number, screen.dump()))


def check_yellow(screen, rows):
    for r in rows:
        for c, cell in enumerate(screen.rows[r]):
            if not blank(cell):
                check((cell.fg, cell.bg) == (YELLOW, BLACK),
                      "text at column %d, row %d is %r, not yellow on black" % (c, r, cell))


def start_level(game, password=""):
    """From the prompt to the first drawn turn."""
    game.wait_text(0, 0, PROMPT)
    if password:
        game.type(password)
    game.keys("Enter")
    return game.wait(level_drawn, "the first turn of the level", 12)


# --- cases -------------------------------------------------------------------------------------

CASES = []


def case(name):
    def register(fn):
        CASES.append((name, fn))
        return fn
    return register


@case("prompt at row 0 in yellow, cursor after it")
def _():
    with Game("game") as game:
        screen = game.wait_text(0, 0, PROMPT)
        check(screen.lines() == [PROMPT.rstrip()] + [""] * (ROWS - 1),
              "the prompt screen holds more than the prompt:\n" + screen.dump())
        check_yellow(screen, [0])
        cursor = game.display("#{cursor_x},#{cursor_y},#{cursor_flag}")
        check(cursor == "%d,0,1" % len(PROMPT),
              "the cursor at the prompt is %s (column, row, shown), not %d,0,1"
              % (cursor, len(PROMPT)))
        game.type("wr")
        game.wait_text(0, len(PROMPT), "wr")
        check(game.display("#{cursor_x}") == str(len(PROMPT) + 2),
              "the cursor does not follow the typed text")


@case("Enter starts level 1: the start form, then the level")
def _():
    with Game("game") as game:
        game.wait_text(0, 0, PROMPT)
        game.keys("Enter")
        screen = game.wait_text(10, 29, "Level 1")
        check_start_form(screen, 1, "A room of every tile")
        check_yellow(screen, range(ROWS))
        check(game.display("#{cursor_flag}") == "0", "the cursor shows on the level screen")
        screen = game.wait(level_drawn, "the first turn", 8)
        check(hp_of(screen) == 100, "the first turn shows %s hit points" % hp_of(screen))


@case("passwords: opal starts level 2, wren level 3, line editing")
def _():
    for typed, number, caption in (("opal", 2, "The hall of the second level"),
                                   ("wren", 3, "One step to the last exit"),
                                   ("Opal", 1, "A room of every tile")):
        with Game("game") as game:
            game.wait_text(0, 0, PROMPT)
            game.type(typed)
            game.keys("Enter")
            check_start_form(game.wait_text(10, 29, "Level "), number, caption)
    # Backspace in the real terminal edits the line: "opax", Backspace, "l" is "opal".
    with Game("game") as game:
        game.wait_text(0, 0, PROMPT)
        game.type("opax")
        game.wait_text(0, len(PROMPT), "opax")
        game.keys("BSpace")
        game.wait(lambda s: s.line(0) == PROMPT + "opa", "the x rubbed out")
        game.type("l")
        game.keys("Enter")
        check_start_form(game.wait_text(10, 29, "Level "), 2, "The hall of the second level")


@case("missing level list: message, pause, exit code 1, note on stderr")
def _():
    with Game(None) as game:
        screen = game.wait_text(2, 0, PAUSE.rstrip())
        check(screen.lines() == ["", "File didn't open", PAUSE.rstrip()] + [""] * (ROWS - 3),
              "the missing level list shows:\n" + screen.dump())
        check(game.file("rc") is None, "the game ended before a key was pressed")
        game.keys("q")
        rc = game.exit_status()
        check(rc == 1, "exit code %d, not 1" % rc)
        game.check_restored("the missing level list")
        note = game.file("stderr")
        check("initialator.txt" in note and os.path.realpath(game.dir) in note,
              "standard error does not name the file and the folder: %r" % note)


@case("death by flames: GAME OVER, exit code 0, terminal restored")
def _():
    with Game("game") as game:
        start_level(game)
        game.keys("Left")  # onto the flame left of the start square
        game.wait(lambda s: hp_of(s) is not None and hp_of(s) < 100, "the first burn")
        # Spaces make turns without a move; each costs 5 more. One at a time, so that none is
        # left over for the banner's pause.
        for _ in range(30):
            screen = game.capture()
            if screen.line(0) == GAME_OVER[0]:
                break
            before = hp_of(screen)
            game.keys("Space")
            game.wait(lambda s: s.line(0) == GAME_OVER[0] or hp_of(s) != before,
                      "a turn on the flame")
        screen = game.wait(lambda s: s.line(7) == PAUSE.rstrip(), "the pause after GAME OVER")
        check(screen.lines() == GAME_OVER + [""] * (ROWS - len(GAME_OVER)),
              "the GAME OVER banner is not right:\n" + screen.dump())
        check_yellow(screen, range(8))
        check(game.file("rc") is None, "the game ended before a key was pressed")
        game.keys("Enter")
        rc = game.exit_status()
        check(rc == 0, "exit code %d after GAME OVER, not 0" % rc)
        game.check_restored("GAME OVER")


@case("win by password wren: YOU WIN, exit code 0, terminal restored")
def _():
    with Game("game") as game:
        start_level(game, "wren")
        game.keys("Right")  # onto the exit
        screen = game.wait(lambda s: s.line(7) == PAUSE.rstrip(), "the pause after YOU WIN")
        check(screen.lines() == YOU_WIN + [""] * (ROWS - len(YOU_WIN)),
              "the YOU WIN banner is not right:\n" + screen.dump())
        check_yellow(screen, range(8))
        check(game.file("rc") is None, "the game ended before a key was pressed")
        game.keys("Space")
        rc = game.exit_status()
        check(rc == 0, "exit code %d after YOU WIN, not 0" % rc)
        game.check_restored("YOU WIN")


# The room of level 1, 8 x 5 tiles, the player at column 3, row 3; tile (c, r) is drawn at
# console column 3c, row 3r:
#   11111111
#   10060041    medkit (3, 1), exit (6, 1)
#   10000001
#   10203001    flame (2, 3), player (3, 3), secret wall (4, 3)
#   11111111
ROOM = ["11111111", "10060041", "10000001", "10203001", "11111111"]


def tile_cells(screen, c, r):
    return [[screen.cell(3 * c + i, 3 * r + j) for i in range(3)] for j in range(3)]


def check_room_colours(screen, nearest, hidden_at=None):
    """Every tile of the room in its colours; nearest maps a 16-colour number to the one the
    terminal can show."""
    def expect(cells, what, bg, fg=None, glyphs=None):
        text = ["".join(c.ch for c in row) for row in cells]
        if glyphs is not None:
            check(text in glyphs, "%s shows %r" % (what, text))
        for row in cells:
            for cell in row:
                check(cell.bg == nearest(bg), "%s: %r, background not %d" % (what, cell, nearest(bg)))
                if glyphs is None:
                    check(blank(cell), "%s: %r is not blank" % (what, cell))
                elif not blank(cell):
                    check(cell.fg == nearest(fg), "%s: %r, foreground not %d"
                          % (what, cell, nearest(fg)))
                check("blink" not in cell.attrs, "%s: %r blinks" % (what, cell))

    for r, line in enumerate(ROOM):
        for c, code in enumerate(line):
            cells = tile_cells(screen, c, r)
            where = "tile (%d, %d)" % (c, r)
            if (c, r) == (3, 3) and hidden_at is None:
                expect(cells, "the player " + where, BLACK, YELLOW, PLAYER_FRAMES)
            elif (c, r) == hidden_at:
                expect(cells, "the hidden player " + where, GREY, DARK_GREY, PLAYER_FRAMES)
            elif code in "13":
                expect(cells, "wall " + where, GREY)
            elif code == "0":
                expect(cells, "floor " + where, BLACK)
            elif code == "2":
                expect(cells, "flame " + where, BLACK, BRIGHT_RED, FLAME_FRAMES)
            elif code == "4":
                expect(cells, "exit " + where, BLACK, BRIGHT_BLUE, [EXIT_GLYPH])
            elif code == "6":
                for j, pattern in enumerate(([BRIGHT_WHITE, RED, BRIGHT_WHITE], [RED] * 3,
                                             [BRIGHT_WHITE, RED, BRIGHT_WHITE])):
                    for i, colour in enumerate(pattern):
                        expect([[cells[j][i]]], "medkit %s cell (%d, %d)" % (where, i, j), colour)
    hp = [screen.cell(40 + i, 5) for i in range(7)]
    check("".join(c.ch for c in hp) == "HP: 100" and
          all((c.fg, c.bg) == (nearest(YELLOW), nearest(BLACK)) for c in hp),
          "the hit-point line is not HP: 100 in yellow: %r" % hp)
    for r in range(ROWS):
        for c in range(COLUMNS):
            cell = screen.cell(c, r)
            check("blink" not in cell.attrs, "column %d, row %d blinks: %r" % (c, r, cell))
            if (c >= 24 or r >= 15) and not (r == 5 and 40 <= c < 47):
                check(blank(cell), "column %d, row %d outside the room shows %r" % (c, r, cell))


def colour_case(term, nearest):
    def run():
        if subprocess.run(["infocmp", term], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode != 0:
            raise Failure("no terminfo entry for %s (Debian: ncurses-term)" % term)
        with Game("game", term=term, viewer=True) as game:
            start_level(game)
            check_room_colours(game.wait(player_at(9, 9), "the player at its start"), nearest)
            game.keys("Right")  # onto the secret wall: hidden
            screen = game.wait(lambda s: glyph_at(s, 12, 9) in PLAYER_FRAMES, "the step right")
            check_room_colours(screen, nearest, hidden_at=(4, 3))
    return run


for _term in ("tmux-256color", "xterm-256color", "xterm-16color"):
    case("colours under TERM=%s" % _term)(colour_case(_term, lambda colour: colour))
# Eight colours: the nearest normal colour for a bright one, and never blinking.
case("colours under TERM=xterm (8 colours), no blink")(colour_case("xterm", lambda colour: colour & 7))


CSI = re.compile(rb"\x1b\[([?>=]?)([0-9;]*)[ -/]*([@-~])")
OTHER_ESCAPE = re.compile(rb"\x1b(?:[()*+][0-~]|\][^\x07\x1b]*(?:\x07|\x1b\\)|[=>78DEM])")


def rows_touched(sent, row, column):
    """The screen rows that terminal output writes or erases on, following the cursor from
    (row, column); and the sequences it could not follow."""
    touched, unknown = set(), []
    i = 0
    while i < len(sent):
        byte = sent[i]
        if byte == 0x1B:
            match = CSI.match(sent, i)
            if match:
                i = match.end()
                private, params, final = (match.group(1), match.group(2).decode(),
                                          match.group(3).decode())
                numbers = [int(p) if p else 0 for p in params.split(";")] if params else []
                n = numbers[0] if numbers and numbers[0] > 0 else 1
                if private:
                    continue  # modes (cursor, keypad, alternate screen): nothing is drawn
                if final in "Hf":
                    row = (numbers[0] if numbers and numbers[0] else 1) - 1
                    column = (numbers[1] if len(numbers) > 1 and numbers[1] else 1) - 1
                elif final == "d":
                    row = n - 1
                elif final in "G`":
                    column = n - 1
                elif final == "A":
                    row -= n
                elif final in "Be":
                    row += n
                elif final in "Ca":
                    column += n
                elif final == "D":
                    column -= n
                elif final in "KX@Pb":
                    touched.add(row)
                elif final == "J":
                    mode = numbers[0] if numbers else 0
                    touched.update(range(row, ROWS) if mode == 0 else
                                   range(0, row + 1) if mode == 1 else range(ROWS))
                elif final in "LMST":
                    touched.update(range(row if final in "LM" else 0, ROWS))
                elif final == "r":
                    row = column = 0
                elif final not in "mt":
                    unknown.append(match.group(0))
                continue
            match = OTHER_ESCAPE.match(sent, i)
            if match:
                i = match.end()
                final = match.group(0)[1:2]
                if final in (b"D", b"E"):
                    row += 1
                elif final == b"M":
                    row -= 1
                elif final in (b"7", b"8"):
                    unknown.append(match.group(0))
                continue
            unknown.append(sent[i:i + 8])
            i += 1
            continue
        i += 1
        if byte == 0x0D:
            column = 0
        elif byte == 0x0A:
            row += 1
        elif byte == 0x08:
            column = max(0, column - 1)
        elif byte == 0x09:
            column = (column // 8 + 1) * 8
        elif 0x20 <= byte < 0x80 or byte >= 0xC0:  # a character (UTF-8: its first byte)
            touched.add(row)
            column = min(column + 1, COLUMNS - 1)
    return touched, unknown


@case("a burst of moves: no blank frame, only the changed rows sent")
def _():
    with Game("game") as game:
        start_level(game)
        game.wait(player_at(9, 9), "the player at its start")
        freeze(game)  # nothing is drawn until the first move, so the cursor stands still
        column, row = map(int, game.display("#{cursor_x},#{cursor_y}").split(","))
        stream = os.path.join(game.tmp, "stream")
        tmux("pipe-pane", "-O", "-t", game.name, "cat >" + shquote(stream))
        # Along row 3 inside the view, which does not scroll: columns 4 5 6 5 4 5 6 5 4 5 6 5.
        # Only the squares of that row change (and the flame on it): console rows 9 to 11.
        moves = "Right Right Right Left Left Right Right Left Left Right Right Left".split()
        for key in moves:
            game.keys(key)
            screen = game.capture()
            walls = all(blank(c) and c.bg == GREY for c in screen.rows[0][:24])
            players = sum(glyph_at(screen, 3 * c, 9) in PLAYER_FRAMES for c in range(1, 7))
            check(walls and players == 1, "a frame during the moves is not whole:\n"
                  + screen.dump())
        screen = game.wait(player_at(15, 9), "the player at column 5 after the moves")
        for c in (3, 4, 6):  # the squares it left show floor and the secret wall again
            cells = tile_cells(screen, c, 3)
            check(all(blank(x) for row_cells in cells for x in row_cells),
                  "tile (%d, 3) is not clean after the moves:\n%s" % (c, screen.dump()))
        time.sleep(0.2)
        tmux("pipe-pane", "-t", game.name)
        with open(stream, "rb") as f:
            sent = f.read()
        touched, unknown = rows_touched(sent, row, column)
        check(9 in touched, "the moves reached the terminal as nothing: %r" % sent[:200])
        check(not unknown, "the moves sent sequences this test cannot follow: %r" % unknown[:5])
        check(touched <= {9, 10, 11},
              "the moves wrote or erased rows %s, not only rows 9 to 11 (a blank frame or a "
              "repaint)" % sorted(touched))
        check(len(sent) <= 1024 * len(moves),
              "%d moves sent %d bytes, more than 1 KB a move" % (len(moves), len(sent)))


def signal_case(signal_name, number, how, when="during play"):
    def run():
        with Game("game") as game:
            if when == "during play":
                start_level(game)
            elif when == "at the prompt":
                game.wait_text(0, 0, PROMPT)
            elif when == "on the level screen":
                game.wait_text(0, 0, PROMPT)
                game.keys("Enter")
                game.wait_text(10, 29, "Level 1")
            if how == "kill":
                os.kill(game.pid(), number)
            else:
                game.keys(how)
            rc = game.exit_status()
            check(rc == 128 + number, "exit status %d after %s, not %d"
                  % (rc, signal_name, 128 + number))
            game.check_restored(signal_name)
    return run


for _name, _number, _how in (("SIGINT", 2, "C-c"), ("SIGQUIT", 3, "C-\\"),
                             ("SIGTERM", 15, "kill"), ("SIGHUP", 1, "kill"),
                             ("SIGSEGV", 11, "kill"), ("SIGABRT", 6, "kill"),
                             ("SIGBUS", 7, "kill"), ("SIGFPE", 8, "kill")):
    _by = "Ctrl-%s" % _how[2:].upper() if _how != "kill" else "kill -%s" % _name[3:]
    case("%s (%s) during play: status %d, terminal restored" % (_name, _by, 128 + _number))(
        signal_case(_name, _number, _how))
case("SIGINT (Ctrl-C) at the prompt: status 130, terminal restored")(
    signal_case("SIGINT", 2, "C-c", "at the prompt"))
case("SIGTERM on the level screen: status 143, terminal restored")(
    signal_case("SIGTERM", 15, "kill", "on the level screen"))


def freeze(game):
    """A key above 100 holds the game: no timed turns, so what is drawn next comes from the
    terminal handling alone."""
    game.keys("z")
    time.sleep(0.3 * SCALE)
    return game.capture()


@case("Ctrl-Z suspends with the terminal restored, fg redraws the whole screen")
def _():
    with Game("game") as game:
        start_level(game)
        before = freeze(game)
        game.keys("C-z")
        game.wait_file("stopped", "the game to be suspended", empty=True)
        with open("/proc/%d/stat" % game.pid()) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        check(state == "T", "the game is in state %s, not stopped" % state)
        flags = game.file("stty-stopped").split()
        check("echo" in flags and "icanon" in flags,
              "while suspended stty -a lacks echo or icanon")
        check(game.display("#{cursor_flag},#{alternate_on}") == "1,0",
              "while suspended the cursor is hidden or the alternate screen is on")
        check(game.capture().line(1) == "", "the level still shows while suspended")
        game.type("fg")  # the wrapper resumes the game on a line
        game.keys("Enter")
        game.wait(lambda s: s.rows == before.rows, "the whole level again after fg")
        check(game.display("#{cursor_flag}") == "0", "the cursor shows after fg")
        game.keys("Space")  # the game goes on
        game.wait(level_drawn, "a turn after fg")
        game.keys("C-c")
        rc = game.exit_status()
        check(rc == 130, "exit status %d after Ctrl-C, not 130" % rc)
        game.check_restored("Ctrl-Z, fg and Ctrl-C")


def hint_shown(screen):
    rows = [r for r in range(len(screen.rows)) if screen.line(r)]
    if len(rows) != 1 or screen.line(rows[0]).strip() != HINT:
        return False
    column = len(screen.line(rows[0])) - len(HINT)
    return abs(rows[0] - 10) <= 1 and abs(column - (60 - len(HINT)) / 2) <= 1


@case("resize to 60 x 20 shows the hint, back to 80 x 25 redraws at once")
def _():
    with Game("game") as game:
        start_level(game)
        before = freeze(game)
        tmux("resize-window", "-t", game.name, "-x", "60", "-y", "20")
        game.wait(hint_shown, "the centred hint at 60 x 20")
        tmux("resize-window", "-t", game.name, "-x", "80", "-y", "25")
        game.wait(lambda s: s.rows == before.rows, "the level redrawn at 80 x 25", 5)


@case("while the hint shows no turn is taken; the game goes on after")
def _():
    with Game("game") as game:
        start_level(game)
        game.keys("Left")  # onto the flame: 5 hit points a turn, a timed turn every second
        hp = hp_of(game.wait(lambda s: hp_of(s) is not None and hp_of(s) < 100, "a burn"))
        tmux("resize-window", "-t", game.name, "-x", "60", "-y", "20")
        game.wait(hint_shown, "the hint")
        time.sleep(4)
        tmux("resize-window", "-t", game.name, "-x", "80", "-y", "25")
        screen = game.wait(level_drawn, "the level again", 5)
        # A timed turn may come between the burn and the resize, and one right after the redraw;
        # turns during the 4 s of the hint would have taken 20 more.
        check(hp_of(screen) >= hp - 10,
              "hit points went from %d to %d while the hint showed" % (hp, hp_of(screen)))
        game.wait(lambda s: hp_of(s) is not None and hp_of(s) < hp_of(screen),
                  "the flame to burn on", 5)


@case("harness control: raw title, clipboard and bell reach tmux")
def _():
    # The hostile-text case below relies on these; if tmux ignored them, that case would prove
    # nothing.
    name = "control"
    tmux("new-session", "-d", "-s", name, "-x", "80", "-y", "25",
         "printf 'x\\033]2;RAWTITLE\\007\\033]52;c;Q09OVFJPTA==\\007\\007'; sleep 30")
    try:
        deadline = time.monotonic() + timeout(5)
        while True:
            state = tmux("display-message", "-p", "-t", name, "#{pane_title}|#{window_bell_flag}")
            buffers = tmux("list-buffers", "-F", "#{buffer_name}:#{buffer_sample}")
            ok = state.strip() == "RAWTITLE|1" and "CONTROL" in buffers
            if ok or time.monotonic() > deadline:
                break
            time.sleep(POLL)
        check(ok, "tmux did not take a raw title, clipboard write and bell: %s, buffers %r"
              % (state.strip(), buffers))
        for line in buffers.splitlines():
            if "CONTROL" in line:
                tmux("delete-buffer", "-b", line.split(":", 1)[0])
    finally:
        tmux("kill-session", "-t", name, check_rc=False)


HOSTILE = [
    # title.txt: an OSC title, an OSC 52 clipboard write, clear screen, blink.
    "<␛]2;PWNED␇|␛]52;c;TEVBS0VE␇|␛[2J|␛[5m>",
    # controls.txt: C1 CSI, OSC and ST as single bytes, C1 CSI in UTF-8, DEL, BEL, CR,
    # backspace, reset, leaving the alternate screen.
    "<\ufffd2J|\ufffd0;C1\ufffd|\ufffd|␡|␇|␍|␈|␛c|␛[?1049l>",
    # bytes.txt: stray bytes that are not UTF-8 show as their Latin-1 characters.
    "<ÿ|Ã|â\ufffd|À¯|í\ufffd|café>",
]


@case("hostile captions are drawn inert: stand-ins, title and clipboard untouched")
def _():
    with Game("hostile") as game:
        def untouched(when):
            state = game.display("#{pane_title}|#{window_bell_flag}|#{alternate_on}")
            check(state == game.title + "|0|1",
                  "%s: title, bell, alternate screen are %s (title was %s)"
                  % (when, state, game.title))
            buffers = tmux("list-buffers", "-F", "#{buffer_sample}")
            check("LEAKED" not in buffers, "%s: the caption wrote the clipboard" % when)

        game.wait_text(0, 0, PROMPT)
        game.keys("Enter")
        check_start_form(game.wait_text(10, 29, "Level 1"), 1, HOSTILE[0])
        untouched("level 1")
        for number, password in ((2, "opal"), (3, "wren")):
            game.wait(level_drawn, "level %d drawn" % (number - 1), 8)
            game.keys("Right")  # onto the exit
            screen = game.wait_text(8, 22, "Way to go!")
            check_completion_form(screen, password, number, HOSTILE[number - 1])
            check_yellow(screen, [14])
            untouched("level %d" % number)
        game.wait(level_drawn, "level 3 drawn", 8)
        screen = game.wait(player_at(9, 9), "the player on level 3")
        check(all(c.bg == GREY for c in screen.rows[0][:24]) and glyph_at(screen, 12, 9) == EXIT_GLYPH,
              "level 3 is not drawn whole:\n" + screen.dump())


def not_a_terminal():
    result = subprocess.run([BIN], cwd=os.path.join(FIXTURES, "game"), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout(10))
    check(result.returncode == 1, "exit code %d without a terminal, not 1" % result.returncode)
    check(result.stdout == b"", "it wrote %r to standard output" % result.stdout[:80])
    check(b"terminal" in result.stderr, "standard error says %r" % result.stderr)


case("without a terminal: a message on stderr, exit code 1")(not_a_terminal)


# --- running ---------------------------------------------------------------------------------

def run_case(fn):
    start = time.monotonic()
    try:
        fn()
        return None, time.monotonic() - start
    except Failure as failure:
        return str(failure), time.monotonic() - start
    except Exception:  # a fault of the harness itself counts as a failure too
        return traceback.format_exc(), time.monotonic() - start


def main():
    if not os.access(BIN, os.X_OK):
        print("no game binary at %s (set LABYRINTH_BIN)" % BIN)
        print("0 passed, 1 failed")
        return 1
    if shutil.which("tmux") is None:
        print("tmux is not installed")
        print("0 passed, 1 failed")
        return 1
    only = os.environ.get("E2E_ONLY", "")
    cases = [(name, fn) for name, fn in CASES if only in name]
    tmux("kill-server", check_rc=False)  # one left behind by an interrupted run
    for attempt in range(20):
        try:
            tmux("start-server")
            break
        except Failure:
            if attempt == 19:
                raise
            time.sleep(0.1)
    started = time.monotonic()
    passed = failed = 0
    try:
        with ThreadPoolExecutor(max_workers=max(1, JOBS)) as pool:
            futures = [(name, pool.submit(run_case, fn)) for name, fn in cases]
            for name, future in futures:
                error, seconds = future.result()
                if error is None:
                    passed += 1
                    print("ok    %-72s %5.1fs" % (name, seconds), flush=True)
                else:
                    failed += 1
                    print("FAIL  %-72s %5.1fs" % (name, seconds), flush=True)
                    for line in error.rstrip().splitlines():
                        print("      " + line, flush=True)
    finally:
        tmux("kill-server", check_rc=False)
    print("(%d cases in %.1fs)" % (len(cases), time.monotonic() - started))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
