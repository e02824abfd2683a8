#!/usr/bin/env python3
"""Plays the Windows build under wine in an 80 x 25 tmux window and checks what is on the screen.

    e2e.py LABYRINTH_EXE FIXTURES_DIR

Wine runs in a prefix of its own under a temporary folder, without a display. Under wine a crash
ends the program with exit code 0 too, so every run checks the screen as well as the exit code.
Wine does not deliver the function keys or Esc from a terminal, so the game is driven with
arrows, letters, Space and Enter.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

SOCKET = "win"
COLUMNS, ROWS = 80, 25
PROMPT = "Enter password, or hit enter to start a new game: "
PAUSE = "Press any key to continue . . . "
BRIGHT_YELLOW = 11  # console attribute 14 on black: the terminal's colour 11
START_TIMEOUT = 120  # the first start of a fresh prefix is slow
TIMEOUT = 15


class Failure(Exception):
    pass


# The tmux server passes its environment to the windows: no display for wine to find.
TMUX_ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "TMUX")}


def tmux(*args):
    result = subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", *args],
                            capture_output=True, text=True, env=TMUX_ENV)
    if result.returncode != 0:
        raise Failure(f"tmux {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout


def parse_cells(escaped):
    """The pane as captured with escapes: rows of (character, foreground colour) cells."""
    rows = []
    fg = None
    bold = False
    for line in escaped.split("\n")[:ROWS]:
        row = []
        for token in re.findall(r"\x1b\[[0-9;]*m|\x1b[^\[]|.", line):
            if not token.startswith("\x1b"):
                row.append((token, BRIGHT_YELLOW if bold and fg == 3 else fg))
                continue
            if not token.endswith("m"):
                continue
            codes = [int(c) if c else 0 for c in token[2:-1].split(";")]
            i = 0
            while i < len(codes):
                code = codes[i]
                if code == 0:
                    fg, bold = None, False
                elif code == 1:
                    bold = True
                elif code == 22:
                    bold = False
                elif 30 <= code <= 37:
                    fg = code - 30
                elif 90 <= code <= 97:
                    fg = code - 90 + 8
                elif code == 39:
                    fg = None
                elif code in (38, 48) and i + 1 < len(codes):
                    if codes[i + 1] == 5 and i + 2 < len(codes):
                        if code == 38:
                            fg = codes[i + 2]
                        i += 2
                    elif codes[i + 1] == 2:
                        i += 4
                i += 1
        row += [(" ", fg)] * (COLUMNS - len(row))
        rows.append(row)
    rows += [[(" ", None)] * COLUMNS for _ in range(ROWS - len(rows))]
    return rows


class Game:
    """One run of the program in a tmux window of its own."""

    def __init__(self, name, wine, exe, folder, env, work):
        self.name = name
        self.rc_file = os.path.join(work, f"{name}.rc")
        command = (f"{shlex.quote(wine)} {shlex.quote(exe)}; "
                   f"echo $? > {shlex.quote(self.rc_file)}; sleep 3600")
        env_args = []
        for key, value in env.items():
            env_args += ["-e", f"{key}={value}"]
        tmux("new-session", "-d", "-s", name, "-x", str(COLUMNS), "-y", str(ROWS), *env_args,
             "-c", folder, command)

    def rows(self):
        text = tmux("capture-pane", "-p", "-t", self.name)
        rows = text.split("\n")[:ROWS]
        return [r.ljust(COLUMNS) for r in rows] + [" " * COLUMNS] * (ROWS - len(rows))

    def cells(self):
        return parse_cells(tmux("capture-pane", "-p", "-e", "-t", self.name))

    def cursor(self):
        x, y, visible = tmux("display-message", "-p", "-t", self.name,
                             "#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(x), int(y), visible == "1"

    def keys(self, *keys):
        tmux("send-keys", "-t", self.name, *keys)

    def dump(self):
        return "\n".join(f"{i:2} |{r.rstrip()}" for i, r in enumerate(self.rows()))

    def wait_for(self, what, check, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            rows = self.rows()
            if check(rows):
                return rows
            if time.monotonic() > deadline:
                raise Failure(f"{self.name}: timed out waiting for {what}; the screen:\n"
                              + self.dump())
            time.sleep(0.1)

    def running(self):
        return not os.path.exists(self.rc_file)

    def exit_code(self, timeout=TIMEOUT):
        deadline = time.monotonic() + timeout
        while self.running():
            if time.monotonic() > deadline:
                raise Failure(f"{self.name}: the program did not end; the screen:\n" + self.dump())
            time.sleep(0.1)
        time.sleep(0.1)
        with open(self.rc_file) as f:
            return int(f.read().strip())

    def close(self):
        tmux("kill-session", "-t", self.name)


def expect(condition, message, game=None):
    if not condition:
        raise Failure(message + ("; the screen:\n" + game.dump() if game else ""))


def at(rows, column, row, text):
    return rows[row][column:column + len(text)] == text


def player_column(rows):
    """The column where the player's glyph has its head ("0") in the level view."""
    for row in rows[:24]:
        for glyph in (" 0>", "<0 "):
            column = row[:36].find(glyph)
            if column >= 0:
                return column
    return None


def play_into_the_flames(start):
    game = start("play")
    rows = game.wait_for("the password prompt", lambda r: at(r, 0, 0, PROMPT), START_TIMEOUT)
    expect(all(not r.strip() for r in rows[1:]), "the prompt is alone on the screen", game)
    expect(game.cursor() == (len(PROMPT), 0, True), "the cursor shows after the prompt", game)

    game.keys("x", "y")
    game.wait_for("the typed letters", lambda r: at(r, len(PROMPT), 0, "xy "))
    expect(game.cursor() == (len(PROMPT) + 2, 0, True), "the cursor follows the typed letters",
           game)
    game.keys("Enter")

    # A password that is none starts a new game at level 1: the start form of the level screen.
    rows = game.wait_for("the level screen", lambda r: "Level 1" in r[10])
    expect(at(rows, 29, 10, "Level 1 "), "\"Level 1\" at column 29, row 10", game)
    expect(at(rows, 7, 12, "Walk right into the flames "), "the caption at column 7, row 12", game)
    expect(all(not rows[r].strip() for r in range(ROWS) if r not in (10, 12)),
           "the start form shows the level and the caption only, no password", game)
    expect(not game.cursor()[2], "the cursor is hidden during the game", game)

    # The level screen stays 3 s, then the game takes a turn on its own each second.
    rows = game.wait_for("the level view", lambda r: at(r, 40, 5, "HP: 100"), 10)
    cells = game.cells()
    colours = {cells[5][c][1] for c in range(40, 47)}
    expect(colours == {BRIGHT_YELLOW}, f"the HP line is yellow (colours seen: {colours})", game)
    before = player_column(rows)
    expect(before is not None, "the player's glyph is in the view", game)

    game.keys("Right")
    rows = game.wait_for("the player one tile right",
                         lambda r: player_column(r) == before + 3)
    expect(at(rows, 40, 5, "HP: 100"), "a floor tile costs nothing", game)
    game.keys("Right")
    game.wait_for("the first burn", lambda r: at(r, 40, 5, "HP: 95 "))

    # Every key is a turn on the flames: 5 hit points each, on top of the timed turns.
    for _ in range(25):
        if PAUSE.strip() in "\n".join(game.rows()):
            break
        game.keys("Space")
        time.sleep(0.15)
    rows = game.wait_for("the GAME OVER banner",
                         lambda r: at(r, 0, 7, PAUSE.rstrip()))
    expect(at(rows, 0, 4, "     \\\\__|| /    \\  ||  || |___    \\\\  //   \\\\//   |___  ||\u00af\\"),
           "the banner's fifth line, with its macron", game)
    expect(at(rows, 0, 1, "     //__\\           _  _   ___      __   _      _  ___   ___"),
           "the banner's second line", game)
    time.sleep(0.5)
    expect(game.running(), "the banner waits for a key", game)

    game.keys("q")
    code = game.exit_code()
    expect(code == 0, f"exit code 0 after GAME OVER (got {code})", game)
    expect(game.cursor()[2], "the cursor is visible again after the game", game)
    expect(PAUSE.strip() in "\n".join(game.rows()), "the banner stays on the screen", game)
    game.close()


def password_opens_level_2(start):
    game = start("password")
    game.wait_for("the password prompt", lambda r: at(r, 0, 0, PROMPT))
    # "opal" opens level 2; the letters after the first four do not matter.
    game.keys("o", "p", "a", "l", "s", "Enter")
    rows = game.wait_for("level 2", lambda r: "Level 2" in r[10])
    expect(at(rows, 7, 12, "Second level "), "level 2's caption", game)
    game.close()


def ctrl_c_ends_the_game(start):
    game = start("ctrl-c")
    game.wait_for("the password prompt", lambda r: at(r, 0, 0, PROMPT))
    game.keys("Enter")
    game.wait_for("the level view", lambda r: at(r, 40, 5, "HP: "), 10)
    game.keys("C-c")
    code = game.exit_code()
    # The console's own Ctrl-C ending, 0xC000013A, of which the shell sees the low byte.
    expect(code == 0x3A, f"Ctrl-C ends the game as the console does (exit code {code})", game)
    expect(game.cursor() == (0, ROWS - 1, True),
           "after Ctrl-C the cursor is visible on the last row", game)
    game.close()


def missing_level_list(start):
    game = start("missing", empty=True)
    rows = game.wait_for("the message", lambda r: "File didn't open" in "\n".join(r),
                         START_TIMEOUT)
    expect(at(rows, 0, 1, "File didn't open"), "\"File didn't open\" on the second row", game)
    expect(at(rows, 0, 2, PAUSE.rstrip()), "the pause under it", game)
    time.sleep(0.5)
    expect(game.running(), "the pause waits for a key", game)
    game.keys("Space")
    code = game.exit_code()
    expect(code == 1, f"exit code 1 without a level list (got {code})", game)
    game.close()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    exe = os.path.abspath(sys.argv[1])
    fixtures = os.path.abspath(sys.argv[2])
    wine = shutil.which("wine") or shutil.which("wine64")
    if wine is None:
        print("e2e: wine is not installed", file=sys.stderr)
        return 1

    work = tempfile.mkdtemp(prefix="labyrinth-win-e2e-")
    env = {
        "WINEPREFIX": os.path.join(work, "prefix"),
        "WINEDEBUG": "-all",
        # No Mono or Gecko installer dialogs when the prefix is made.
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        "HOME": os.environ.get("HOME") or work,
    }
    wine_env = {**TMUX_ENV, **env}
    play = os.path.join(work, "play")
    empty_folder = os.path.join(work, "empty")
    shutil.copytree(fixtures, play)
    os.mkdir(empty_folder)
    failures = 0
    try:
        started = time.monotonic()
        subprocess.run([wine, "wineboot", "--init"], env=wine_env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=START_TIMEOUT, check=False)
        print(f"e2e: wine prefix ready in {time.monotonic() - started:.1f} s")

        def start(name, empty=False):
            return Game(name, wine, exe, empty_folder if empty else play, env, work)

        for check in (play_into_the_flames, password_opens_level_2, ctrl_c_ends_the_game,
                      missing_level_list):
            began = time.monotonic()
            try:
                check(start)
                print(f"e2e: {check.__name__}: ok ({time.monotonic() - began:.1f} s)")
            except Failure as failure:
                failures += 1
                print(f"e2e: {check.__name__}: FAILED\n{failure}")
    finally:
        subprocess.run(["tmux", "-L", SOCKET, "kill-server"], capture_output=True)
        wineserver = shutil.which("wineserver")
        if wineserver:
            subprocess.run([wineserver, "-k"], env=wine_env, capture_output=True)
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
