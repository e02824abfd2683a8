#!/usr/bin/env python3
"""Plays an installed labyrinth in a tmux pane of 80 x 25, the way a player would start it.

    smoke.py [--socket NAME] PROGRAM LEVELS

PROGRAM is the installed game, LEVELS the installed level folder it should find. The game is
started with no argument from an empty folder: it must show the password prompt, and Enter must
start the first level of LEVELS (its caption on the level screen); the shortest route to the
exit is then typed, and the completion screen of level 1 must follow. Ctrl-C ends the game; the
terminal must be back from the game's screen. Then PROGRAM with a folder that does not exist must
print one line, exit with 2 and leave the terminal's settings as they were.

The tmux driver is the end-to-end harness's (tests/e2e/harness): a server on a socket of its own
(NAME, or one made for the run) and a scratch folder, both removed at the end, also when the run
is interrupted. Standard library only.
"""

import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import Failure, Pane, Run, shquote  # noqa: E402
from harness.labyrinth import COLUMNS, PROMPT, ROWS  # noqa: E402

TIMEOUT = float(os.environ.get("SMOKE_TIMEOUT", "20"))
MOVES = {(0, -1): "Up", (0, 1): "Down", (-1, 0): "Left", (1, 0): "Right"}
WALL, EXIT = "1", "4"


def start(run, name, command):
    """The command in a pane of 80 x 25 on the terminal type the packages are tried on."""
    return Pane(run, "env TERM=tmux-256color sh -c %s" % shquote(command), COLUMNS, ROWS,
                name=name)


def wait(pane, what, test):
    """Waits until test(rows) holds for the pane's rows of text; returns those rows."""
    return pane.wait(lambda screen: test(screen.lines()), what, TIMEOUT).lines()


def read_level(path):
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
    width, height = int(lines[0]), int(lines[1])
    x, y = (int(v) for v in lines[3].split(" "))
    return width, height, lines[2], (x, y), lines[4][:58]


def route(width, height, cells, start):
    """The shortest walk from the start to an exit, as cursor-key names."""
    came = {start: None}
    queue = collections.deque([start])
    while queue:
        here = queue.popleft()
        if cells[here[1] * width + here[0]] == EXIT:
            keys = []
            while came[here] is not None:
                before = came[here]
                keys.append(MOVES[(here[0] - before[0], here[1] - before[1])])
                here = before
            return keys[::-1]
        for dx, dy in MOVES:
            nx, ny = here[0] + dx, here[1] + dy
            if 0 <= nx < width and 0 <= ny < height and (nx, ny) not in came \
                    and cells[ny * width + nx] != WALL:
                came[(nx, ny)] = here
                queue.append((nx, ny))
    raise Failure("the first level has no way to its exit")


def first_level(levels):
    with open(os.path.join(levels, "initialator.txt"), "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
    return os.path.join(levels, lines[1])


def play(run, program, levels, empty):
    width, height, cells, begin, caption = read_level(first_level(levels))
    keys = route(width, height, cells, begin)
    # The shell outlives the game's Ctrl-C to report it; the game gets the default SIGINT back.
    command = 'trap : INT; cd %s && %s; echo "[exit $?]"; sleep 600' % (shquote(empty),
                                                                     shquote(program))
    with start(run, "play", command) as pane:
        wait(pane, "password prompt", lambda r: r[0] == PROMPT.rstrip())
        pane.keys("Enter")
        wait(pane, "level screen of level 1",
             lambda r: r[10].strip() == "Level 1" and r[12].strip() == caption.strip())
        wait(pane, "map with its hit points", lambda r: "HP: 100" in r[5])
        pane.keys(*keys)
        rows = wait(pane, "completion screen after %d moves" % len(keys),
                    lambda r: "Way to go!" in r[8] and r[12].strip() == "Level 2")
        print("   played level 1 to its exit in %d moves; then: %s" % (len(keys), rows[10].strip()))
        pane.keys("C-c")
        rows = wait(pane, "exit after Ctrl-C", lambda r: any("[exit " in row for row in r))
        if "[exit 130]" not in rows:
            raise Failure("Ctrl-C did not end the game by SIGINT:\n%s" % "\n".join(rows))
        if pane.display("#{alternate_on}") != "0":
            raise Failure("the game left the terminal on its own screen")


def refuse(run, program, empty):
    missing = os.path.join(empty, "no-such-folder")
    command = ('cd %s && before=$(stty -g) && %s %s; rc=$?; '
               '[ "$(stty -g)" = "$before" ] && echo "[same stty]"; echo "[exit $rc]"; sleep 600'
               % (shquote(empty), shquote(program), shquote(missing)))
    with start(run, "refuse", command) as pane:
        rows = wait(pane, "exit", lambda r: any("[exit " in row for row in r))
        shown = [row for row in rows if row.strip()]
        expected = ["labyrinth: no such folder: " + missing, "[same stty]", "[exit 2]"]
        if shown != expected:
            raise Failure("a missing folder: expected %s, the pane shows %s" % (expected, shown))
        print("   a missing folder: one line, exit 2, the terminal as it was")


def main():
    parser = argparse.ArgumentParser(
        description="Plays an installed labyrinth in a tmux pane of 80 x 25 from an empty folder, "
        "with no argument, as a player would start it.")
    parser.add_argument("--socket",
                        help="the tmux socket name (tmux -L) of the server to run it in; "
                        "default: one of its own")
    parser.add_argument("program", help="the installed game")
    parser.add_argument("levels", help="the installed level folder the game must find")
    args = parser.parse_args()
    env = dict(os.environ, LANG="C.UTF-8")
    env.pop("LC_ALL", None)
    program, levels = os.path.abspath(args.program), os.path.abspath(args.levels)
    try:
        with Run("labyrinth-smoke", env=env, socket=args.socket) as run:
            # The run's scratch folder, empty and with a short name: the refusal's line, which
            # names it, must fit in one row.
            empty = run.scratch
            play(run, program, levels, empty)
            refuse(run, program, empty)
    except Failure as failure:
        print("smoke.py: %s: %s" % (args.program, failure), file=sys.stderr)
        return 1
    except KeyboardInterrupt:
        print("smoke.py: interrupted", file=sys.stderr)
        return 130
    return 0


if __name__ == "__main__":
    sys.exit(main())
