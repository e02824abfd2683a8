"""The game in a tmux pane on Linux, and what its screens hold: shared by the cases in cases/."""

import os
import re
import shutil
import time

from harness import POLL, Failure, Pane, check, shquote
from harness.labyrinth import (BLACK, COLUMNS, PAUSE, PLAYER_FRAMES, PROMPT, ROWS, YELLOW)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURES = os.path.join(HERE, "fixtures")
WRAPPER = os.path.join(HERE, "wrapper.sh")
TMUX_CONF = os.path.join(HERE, "tmux.conf")
BIN = os.path.abspath(os.path.join(ROOT, os.environ.get("LABYRINTH_BIN", "build/labyrinth")))

# A timed turn comes 1000 ms after the last turn ended; a pane unchanged for this long has seen
# none.
TURN_SPAN = 1.5


class Game(Pane):
    """The game started through wrapper.sh in a fresh tmux session, in a scratch copy of a
    fixture folder (none: an empty folder). setup, when given, is called with that folder before
    the game starts, to put in it what a fixture cannot hold (a FIFO, a socket)."""

    def __init__(self, run, fixture=None, term=None, width=COLUMNS, height=ROWS, viewer=False,
                 setup=None, variable=None, arguments=None, launcher=None):
        self.tmp = run.folder("case")
        self.dir = os.path.join(self.tmp, "game")
        self.out = os.path.join(self.tmp, "out")
        os.mkdir(self.out)
        if fixture:
            shutil.copytree(os.path.join(FIXTURES, fixture), self.dir)
        else:
            os.mkdir(self.dir)
        if setup:
            setup(self.dir)
        program = BIN
        if arguments or launcher:
            # The wrapper runs one program file: a launcher hands the game its arguments, after
            # the words of a program that starts it (env, prlimit) when given.
            program = os.path.join(self.tmp, "launch.sh")
            words = (launcher or []) + [BIN] + (arguments or [])
            with open(program, "w") as f:
                f.write("#!/bin/sh\nexec %s\n" % " ".join(shquote(a) for a in words))
            os.chmod(program, 0o755)
        command = " ".join(shquote(a) for a in [WRAPPER, self.out, self.dir, program, term or ""] +
                           ([variable] if variable else []))
        super().__init__(run, command, width, height, name=run.unique("case"))
        self.title = self.display("#{pane_title}")
        # capture-pane leaves out the background of cells that the program erased (with el, el1
        # or ech on a terminal with bce, as ncurses does for TERM=xterm*). A read-only client of
        # the game's session, in a pane whose terminal has no bce, gets every such cell drawn as
        # a blank in its colour; its pane is read instead.
        self.viewer = None
        if viewer:
            self.viewer = self.name + "-view"
            run.tmux("new-session", "-d", "-s", self.viewer, "-x", str(width), "-y", str(height),
                     "env -u TMUX tmux -u -L %s attach -r -t %s" % (shquote(run.socket),
                                                                    self.name))

    def close(self):
        if self.viewer:
            self.tmux("kill-session", "-t", self.viewer, check_rc=False)
        super().close()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def capture(self, target=None):
        return super().capture(target or self.viewer)

    def file(self, name):
        try:
            with open(os.path.join(self.out, name), "rb") as f:
                return f.read().decode("utf-8", errors="replace")
        except FileNotFoundError:
            return None

    def wait_file(self, name, what, seconds=10, empty=False):
        def look():
            content = self.file(name)
            return [content] if content or (empty and content is not None) else None
        return self.run.poll(look, what, seconds, lambda: self.capture() and self.dump())[0]

    def pid(self):
        return int(self.wait_file("pid", "the game's process id").strip())

    def exit_status(self, seconds=10):
        return int(self.wait_file("rc", "the game to end", seconds).strip())

    def check_restored(self, when):
        """After the game has ended: the terminal is back in its usual modes."""
        flags = self.file("stty").split()
        check("echo" in flags and "icanon" in flags,
              "after %s stty -a lacks echo or icanon: %s" % (when, self.file("stty").strip()))
        self.wait_display("#{cursor_flag}", "1", "the cursor shown after %s" % when)
        self.wait_display("#{alternate_on}", "0", "the alternate screen left after %s" % when)

    def freeze(self):
        """Presses z, a key above 100, which holds the game: no timed turn comes until the next
        key, so what is drawn next comes from the terminal handling alone. Returns the screen
        once the game is seen held: the pane and its cursor unchanged for longer than a timed
        turn takes to come."""
        self.keys("z")

        def look():
            screen = self.capture()
            cursor = self.cursor()
            since = time.monotonic()
            while time.monotonic() - since < TURN_SPAN:
                time.sleep(POLL)
                if self.capture().rows != screen.rows or self.cursor() != cursor:
                    return None
            return screen
        return self.run.poll(look, "the game held by z (no timed turn)", 15, self.dump)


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


def tile_cells(screen, c, r):
    return [[screen.cell(3 * c + i, 3 * r + j) for i in range(3)] for j in range(3)]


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


def wait_banner(game, banner, name):
    """Waits for the pause under an ending banner (GAME OVER, YOU WIN) and checks the banner
    stands alone on the screen; returns the screen."""
    screen = game.wait(lambda s: s.line(7) == PAUSE.rstrip(), "the pause after " + name)
    check(screen.lines() == banner + [""] * (ROWS - len(banner)),
          "the %s banner is not right:\n%s" % (name, screen.dump()))
    return screen


def leave_banner(game, key, name):
    """Presses key at an ending banner's pause: the game ends with exit code 0 and the terminal
    as it was."""
    game.keys(key)
    rc = game.exit_status()
    check(rc == 0, "exit code %d after %s, not 0" % (rc, name))
    game.check_restored(name)


__all__ = ["BIN", "FIXTURES", "TMUX_CONF", "Failure", "Game", "blank", "hp_of", "level_drawn",
           "glyph_at", "player_at", "tile_cells", "check_start_form", "check_completion_form",
           "check_yellow", "start_level", "wait_banner", "leave_banner"]
