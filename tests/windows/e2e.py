#!/usr/bin/env python3
"""Plays the Windows build under wine in an 80 x 25 tmux window and checks what is on the screen.

    e2e.py LABYRINTH_EXE FIXTURES_DIR

Wine runs in a prefix of its own in the run's scratch folder, without a display; the run has a
tmux server of its own (socket labyrinth-win-e2e-PID, or E2E_TMUX_SOCKET) and removes both at
the end, also when interrupted; the server reads the shared tests/e2e/tmux.conf, so it stays up
between cases. Under wine a crash ends the program with exit code 0 too, so
every case checks the screen as well as the exit code. Wine does not deliver the function keys
or Esc from a terminal, so the game is driven with arrows, letters, Space and Enter. The tmux
driver and the screen model are tests/e2e/harness, shared with the Linux runs.
"""

import argparse
import os
import re
import shlex
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import CASES, Failure, Pane, Run, case, run_cases  # noqa: E402
from harness.labyrinth import (BLACK, BRIGHT_RED, COLUMNS, GREY, PAUSE, PROMPT, ROWS,  # noqa: E402
                               YELLOW)

START_TIMEOUT = 120  # the first start of a fresh prefix is slow
TIMEOUT = 15


class Wine:
    """Where the program and its wine live for this run."""
    wine = exe = play = empty = None
    env = {}


class Game(Pane):
    """One run of the program in a tmux window of its own."""

    def __init__(self, run, name, empty=False):
        self.rc_file = os.path.join(run.scratch, "%s.rc" % name)
        command = ("%s %s; echo $? > %s.new && mv %s.new %s; sleep 3600"
                   % (shlex.quote(Wine.wine), shlex.quote(Wine.exe),
                      *[shlex.quote(self.rc_file)] * 3))
        super().__init__(run, command, COLUMNS, ROWS, name=name,
                         cwd=Wine.empty if empty else Wine.play, env=Wine.env)

    def rows(self):
        return text_rows(self.capture())

    def wait_for(self, what, check, timeout=TIMEOUT):
        return text_rows(self.wait(lambda s: check(text_rows(s)), what, timeout))

    def wait_cursor(self, expected, what):
        self.run.poll(lambda: self.cursor() == expected, what, TIMEOUT,
                      lambda: "the cursor is at %s" % (self.cursor(),))

    def running(self):
        return not os.path.exists(self.rc_file)

    def exit_code(self, timeout=TIMEOUT):
        self.run.poll(lambda: not self.running(), "%s to end" % self.name, timeout,
                      lambda: self.capture() and self.dump())
        with open(self.rc_file) as f:
            return int(f.read().strip())


def text_rows(screen):
    return [screen.text(r) for r in range(ROWS)]


def expect(condition, message, game=None):
    if not condition:
        raise Failure(message + ("; " + game.dump() if game else ""))


def at(rows, column, row, text):
    return rows[row][column:column + len(text)] == text


def bright_yellow(cell):
    # Console attribute 14 on black: colour 11, or a bold colour 3 on a terminal that shows it so.
    return cell.fg == YELLOW or (cell.fg == 3 and "bold" in cell.attrs)


def player_column(rows):
    """The column where the player's glyph has its head ("0") in the level view."""
    for row in rows[:24]:
        for glyph in (" 0>", "<0 "):
            column = row[:36].find(glyph)
            if column >= 0:
                return column
    return None


def hp_of(rows):
    match = re.match(r"HP: (-?\d+)", rows[5][40:52])
    return int(match.group(1)) if match else None


# burn.txt, the level the play case starts on: its map row by row, and where the view shows its
# column 0, row 0 (the start square (1, 1) shifts the view one square left and one up).
BURN_MAP = ["111111", "100221", "100221", "111111"]
BURN_ORIGIN = (3, 3)


def black(colour):
    return colour in (BLACK, None)


def check_map_colours(game, screen, player):
    """Every cell of the burn level's view in its colours: walls grey all over, floor and the
    squares beyond the grid black, flames bright red on black, the player yellow on black."""
    left, top = BURN_ORIGIN
    for r in range(-1, len(BURN_MAP) + 1):
        for c in range(-1, len(BURN_MAP[0]) + 1):
            inside = 0 <= r < len(BURN_MAP) and 0 <= c < len(BURN_MAP[0])
            tile = "player" if (c, r) == player else BURN_MAP[r][c] if inside else "outside"
            for j in range(3):
                for i in range(3):
                    column, row = left + 3 * c + i, top + 3 * r + j
                    if column < 0 or row < 0:
                        continue
                    cell = screen.cell(column, row)
                    if tile == "1":
                        good = cell.bg == GREY
                    elif tile == "2":
                        good = black(cell.bg) and (cell.ch == " " or cell.fg == BRIGHT_RED)
                    elif tile == "player":
                        good = black(cell.bg) and (cell.ch == " " or bright_yellow(cell))
                    else:
                        good = black(cell.bg) and cell.ch == " "
                    expect(good, "the %s square (%d, %d) shows %r at column %d, row %d"
                           % ({"1": "wall", "2": "flame", "0": "floor"}.get(tile, tile), c, r,
                              cell, column, row), game)


def wait_held(game):
    """Waits until the screen has stood still for longer than a timed turn takes to come: the
    game is held by a key above 100."""
    def look():
        rows = game.rows()
        since = time.monotonic()
        while time.monotonic() - since < 1.5:
            time.sleep(0.1)
            if game.rows() != rows:
                return None
        return rows
    return game.run.poll(look, "the game held by z (no timed turn)", TIMEOUT)


@case("play into the flames: prompt, start form, level, moves, GAME OVER")
def play_into_the_flames(run):
    game = Game(run, "play")
    rows = game.wait_for("the password prompt", lambda r: at(r, 0, 0, PROMPT), START_TIMEOUT)
    expect(all(not r.strip() for r in rows[1:]), "the prompt is alone on the screen", game)
    game.wait_cursor((len(PROMPT), 0, True), "the cursor shown after the prompt")

    game.keys("x", "y")
    game.wait_for("the typed letters", lambda r: at(r, len(PROMPT), 0, "xy "))
    game.wait_cursor((len(PROMPT) + 2, 0, True), "the cursor after the typed letters")
    game.keys("Enter")

    # A password that is none starts a new game at level 1: the start form of the level screen.
    rows = game.wait_for("the level screen", lambda r: "Level 1" in r[10])
    expect(at(rows, 29, 10, "Level 1 "), "\"Level 1\" at column 29, row 10", game)
    expect(at(rows, 7, 12, "Walk right into the flames "), "the caption at column 7, row 12", game)
    expect(all(not rows[r].strip() for r in range(ROWS) if r not in (10, 12)),
           "the start form shows the level and the caption only, no password", game)
    game.run.poll(lambda: not game.cursor()[2], "the cursor hidden during the game", TIMEOUT)

    # The level screen stays 3 s, then the game takes a turn on its own each second.
    rows = game.wait_for("the level view", lambda r: at(r, 40, 5, "HP: 100"), 10)
    cells = game.last.rows[5][40:47]
    expect(all(bright_yellow(c) for c in cells), "the HP line is yellow: %r" % cells, game)
    before = player_column(rows)
    expect(before is not None, "the player's glyph is in the view", game)
    check_map_colours(game, game.last, (1, 1))

    game.keys("Right")
    rows = game.wait_for("the player one tile right",
                         lambda r: player_column(r) == before + 3)
    expect(at(rows, 40, 5, "HP: 100"), "a floor tile costs nothing", game)
    check_map_colours(game, game.last, (2, 1))
    game.keys("Right")
    game.wait_for("the first burn", lambda r: at(r, 40, 5, "HP: 95 "))

    # Every key is a turn on the flames: 5 hit points each. z, a key above 100, holds the game
    # after each, so that no timed turn comes between: each Space, then z, is one turn.
    game.keys("z")
    wait_held(game)
    for _ in range(25):
        hp = hp_of(game.rows())
        if hp is None or hp <= 5:
            break
        game.keys("Space", "z")
        game.wait_for("a turn on the flames", lambda r: hp_of(r) == hp - 5)
    # The last turn with a key typed ahead: the banner drops it and waits for a key pressed
    # after it showed.
    game.keys("Space", "Space")
    rows = game.wait_for("the GAME OVER banner",
                         lambda r: at(r, 0, 7, PAUSE.rstrip()))
    expect(at(rows, 0, 4, "     \\\\__|| /    \\  ||  || |___    \\\\  //   \\\\//   |___  ||\u00af\\"),
           "the banner's fifth line, with its macron", game)
    expect(at(rows, 0, 1, "     //__\\           _  _   ___      __   _      _  ___   ___"),
           "the banner's second line", game)
    time.sleep(0.5)  # what must not happen: the banner ending by itself
    expect(game.running(), "the banner waits for a key", game)

    game.keys("q")
    code = game.exit_code()
    expect(code == 0, f"exit code 0 after GAME OVER (got {code})", game)
    game.run.poll(lambda: game.cursor()[2], "the cursor visible again after the game", TIMEOUT)
    expect(PAUSE.strip() in "\n".join(game.rows()), "the banner stays on the screen", game)
    game.close()


@case("password opal opens level 2")
def password_opens_level_2(run):
    game = Game(run, "password")
    game.wait_for("the password prompt", lambda r: at(r, 0, 0, PROMPT))
    # "opal" opens level 2; the letters after the first four do not matter.
    game.keys("o", "p", "a", "l", "s", "Enter")
    rows = game.wait_for("level 2", lambda r: "Level 2" in r[10])
    expect(at(rows, 7, 12, "Second level "), "level 2's caption", game)
    game.close()


@case("Ctrl-C ends the game as the console does")
def ctrl_c_ends_the_game(run):
    game = Game(run, "ctrl-c")
    game.wait_for("the password prompt", lambda r: at(r, 0, 0, PROMPT))
    game.keys("Enter")
    game.wait_for("the level view", lambda r: at(r, 40, 5, "HP: "), 10)
    game.keys("C-c")
    code = game.exit_code()
    # The console's own Ctrl-C ending, 0xC000013A, of which the shell sees the low byte.
    expect(code == 0x3A, f"Ctrl-C ends the game as the console does (exit code {code})", game)
    game.wait_cursor((0, ROWS - 1, True), "the cursor visible on the last row after Ctrl-C")
    game.close()


@case("missing level list: message, pause, exit code 1")
def missing_level_list(run):
    game = Game(run, "missing", empty=True)
    rows = game.wait_for("the message", lambda r: "File didn't open" in "\n".join(r),
                         START_TIMEOUT)
    expect(at(rows, 0, 1, "File didn't open"), "\"File didn't open\" on the second row", game)
    game.wait_for("the pause under it", lambda r: at(r, 0, 2, PAUSE.rstrip()))
    time.sleep(0.5)  # what must not happen: the pause ending by itself
    expect(game.running(), "the pause waits for a key", game)
    game.keys("Space")
    code = game.exit_code()
    expect(code == 1, f"exit code 1 without a level list (got {code})", game)
    game.close()


@case("the level editor: a new level painted, saved and quit")
def editor_paints_and_saves(run):
    editor_exe = os.path.join(os.path.dirname(Wine.exe), "labyrinth-edit.exe")
    folder = os.path.join(run.scratch, "edit")
    os.mkdir(folder)
    rc_file = os.path.join(run.scratch, "edit.rc")
    command = ("%s %s new.txt; echo $? > %s.new && mv %s.new %s; sleep 3600"
               % (shlex.quote(Wine.wine), shlex.quote(editor_exe), *[shlex.quote(rc_file)] * 3))
    editor = Pane(run, command, COLUMNS, ROWS, name="edit", cwd=folder, env=Wine.env)
    editor.wait(lambda s: s.text(0).startswith("new.txt *  16 x 8"), "the new level's plan",
                START_TIMEOUT)
    editor.keys("Right", "2", "w")
    editor.wait(lambda s: "saved new.txt" in s.text(24), "the save", TIMEOUT)
    with open(os.path.join(folder, "new.txt"), "rb") as f:
        saved = f.read()
    expect(saved.startswith(b"16\n8\n11111111111111111020"), f"the saved level {saved[:40]!r}",
           editor)
    # The keys that choose and turn without painting: nothing to save after them.
    for keys, said in ((("t", "6"), "tile in use: medkit"),
                       (("e",), "tile in use: flame (from the cursor)"),
                       (("m", "Right", "y"), "copied 2 x 1"),
                       (("Z",), "turned a quarter turn clockwise (1 x 2)"),
                       (("5",), "5 does nothing")):
        editor.keys(*keys)
        editor.wait(lambda s, said=said: said in s.text(24), said, TIMEOUT)
    editor.keys("q")
    run.poll(lambda: os.path.exists(rc_file), "the editor to end", TIMEOUT, editor.dump)
    with open(rc_file) as f:
        code = int(f.read().strip())
    expect(code == 0, f"the editor's exit code {code}", editor)
    editor.close()


@case("the level editor: g play-tests from the cursor and says how the game ended")
def editor_plays_from_the_cursor(run):
    editor_exe = os.path.join(os.path.dirname(Wine.exe), "labyrinth-edit.exe")
    folder = os.path.join(run.scratch, "play-from-here")
    os.mkdir(folder)
    level = b"5\n1\n02240\n0 0\nA\n"
    with open(os.path.join(folder, "a.txt"), "wb") as f:
        f.write(level)
    command = "%s %s a.txt; sleep 3600" % (shlex.quote(Wine.wine), shlex.quote(editor_exe))
    editor = Pane(run, command, COLUMNS, ROWS, name="play-from-here", cwd=folder, env=Wine.env)
    editor.wait(lambda s: s.text(0).startswith("a.txt  5 x 1"), "the level's plan", START_TIMEOUT)
    editor.keys("Right", "Right", "g")  # onto the second flame, one step from the exit
    editor.wait(lambda s: s.text(0).startswith(PROMPT.rstrip()), "the game's prompt", START_TIMEOUT)
    editor.keys("Enter")
    editor.wait(lambda s: hp_of(text_rows(s)) is not None, "the level in the game", START_TIMEOUT)
    editor.keys("Right")
    editor.wait(lambda s: any(PAUSE.rstrip() in s.text(r) for r in range(ROWS)),
                "the YOU WIN banner's pause", TIMEOUT)
    editor.keys("Space")
    editor.wait(lambda s: "play-test over: the player reached the exit" in s.text(24),
                "the ending in words", TIMEOUT)
    with open(os.path.join(folder, "a.txt"), "rb") as f:
        expect(f.read() == level, "the level's own start is unchanged", editor)
    editor.keys("q")
    editor.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     epilog=__doc__.split("\n\n", 2)[2],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("exe", help="the 64-bit labyrinth.exe")
    parser.add_argument("fixtures", help="the folder of levels it plays (tests/windows/fixtures)")
    args = parser.parse_args()
    Wine.exe = os.path.abspath(args.exe)
    fixtures = os.path.abspath(args.fixtures)
    Wine.wine = shutil.which("wine") or shutil.which("wine64")
    if Wine.wine is None:
        print("e2e: wine is not installed", file=sys.stderr)
        return 1

    # The tmux server passes its environment to the windows: no display for wine to find.
    tmux_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    run = Run("labyrinth-win-e2e", env=tmux_env)
    wine_env = tmux_env
    try:
        Wine.env = {
            "WINEPREFIX": os.path.join(run.scratch, "prefix"),
            "WINEDEBUG": "-all",
            # No Mono or Gecko installer dialogs when the prefix is made.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
            "HOME": os.environ.get("HOME") or run.scratch,
        }
        wine_env = {**tmux_env, **Wine.env}
        Wine.play = os.path.join(run.scratch, "play")
        Wine.empty = os.path.join(run.scratch, "empty")
        shutil.copytree(fixtures, Wine.play)
        os.mkdir(Wine.empty)
        started = time.monotonic()
        subprocess.run([Wine.wine, "wineboot", "--init"], env=wine_env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=START_TIMEOUT, check=False)
        print(f"e2e: wine prefix ready in {time.monotonic() - started:.1f} s", flush=True)
        run.start_server()
        return run_cases(run, CASES, jobs=1)
    finally:
        wineserver = shutil.which("wineserver")
        if wineserver:
            subprocess.run([wineserver, "-k"], env=wine_env, capture_output=True)
        run.close()


if __name__ == "__main__":
    sys.exit(main())
