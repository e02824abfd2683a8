#!/usr/bin/env python3
"""Plays an installed labyrinth in a tmux pane of 80 x 25, the way a player would start it.

    smoke.py --socket NAME PROGRAM LEVELS

PROGRAM is the installed game, LEVELS the installed level folder it should find. The game is
started with no argument from an empty folder: it must show the password prompt, and Enter must
start the first level of LEVELS (its caption on the level screen); the shortest route to the
exit is then typed, and the completion screen of level 1 must follow. Ctrl-C ends the game; the
terminal must be back from the game's screen. Then PROGRAM with a folder that does not exist must
print one line, exit with 2 and leave the terminal's settings as they were.

The tmux server runs on the given socket and is killed at the end. Standard library only.
"""

import argparse
import collections
import os
import shlex
import subprocess
import sys
import tempfile
import time

PROMPT = "Enter password, or hit enter to start a new game: "
TIMEOUT = float(os.environ.get("SMOKE_TIMEOUT", "20"))
MOVES = {(0, -1): "Up", (0, 1): "Down", (-1, 0): "Left", (1, 0): "Right"}
WALL, EXIT = "1", "4"


class Failure(Exception):
    pass


class Tmux:
    def __init__(self, socket):
        self.socket = socket
        env = {k: v for k, v in os.environ.items() if k not in ("TMUX", "TMUX_PANE")}
        env.update(LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        self.env = env

    def __call__(self, *args):
        result = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                                env=self.env, capture_output=True, text=True)
        if result.returncode != 0:
            raise Failure("tmux %s: %s" % (args[0], result.stderr.strip()))
        return result.stdout

    def start(self, name, command):
        self("new-session", "-d", "-s", name, "-x", "80", "-y", "25",
             "env TERM=tmux-256color sh -c %s" % shlex.quote(command))

    def rows(self, name):
        return self("capture-pane", "-p", "-t", name).split("\n")[:25]

    def wait(self, name, what, test):
        deadline = time.monotonic() + TIMEOUT
        while True:
            rows = self.rows(name)
            if test(rows):
                return rows
            if time.monotonic() > deadline:
                raise Failure("no %s within %g s; the pane:\n%s" % (what, TIMEOUT, "\n".join(rows)))
            time.sleep(0.05)

    def kill_server(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], env=self.env,
                       capture_output=True)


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


def play(tmux, program, levels, empty):
    width, height, cells, start, caption = read_level(first_level(levels))
    keys = route(width, height, cells, start)
    # The shell outlives the game's Ctrl-C to report it; the game gets the default SIGINT back.
    command = 'trap : INT; cd %s && %s; echo "[exit $?]"; sleep 600' % (shlex.quote(empty),
                                                                     shlex.quote(program))
    tmux.start("play", command)
    tmux.wait("play", "password prompt", lambda r: r[0] == PROMPT.rstrip())
    tmux("send-keys", "-t", "play", "Enter")
    tmux.wait("play", "level screen of level 1",
              lambda r: r[10].strip() == "Level 1" and r[12].strip() == caption.strip())
    tmux.wait("play", "map with its hit points", lambda r: "HP: 100" in r[5])
    tmux("send-keys", "-t", "play", *keys)
    rows = tmux.wait("play", "completion screen after %d moves" % len(keys),
                     lambda r: "Way to go!" in r[8] and r[12].strip() == "Level 2")
    print("   played level 1 to its exit in %d moves; then: %s" % (len(keys), rows[10].strip()))
    tmux("send-keys", "-t", "play", "C-c")
    rows = tmux.wait("play", "exit after Ctrl-C", lambda r: any("[exit " in row for row in r))
    if "[exit 130]" not in rows:
        raise Failure("Ctrl-C did not end the game by SIGINT:\n%s" % "\n".join(rows))
    if tmux("display-message", "-p", "-t", "play", "#{alternate_on}").strip() != "0":
        raise Failure("the game left the terminal on its own screen")
    tmux("kill-session", "-t", "play")


def refuse(tmux, program, empty):
    missing = os.path.join(empty, "no-such-folder")
    command = ('cd %s && before=$(stty -g) && %s %s; rc=$?; '
               '[ "$(stty -g)" = "$before" ] && echo "[same stty]"; echo "[exit $rc]"; sleep 600'
               % (shlex.quote(empty), shlex.quote(program), shlex.quote(missing)))
    tmux.start("refuse", command)
    rows = tmux.wait("refuse", "exit", lambda r: any("[exit " in row for row in r))
    shown = [row for row in rows if row.strip()]
    expected = ["labyrinth: no such folder: " + missing, "[same stty]", "[exit 2]"]
    if shown != expected:
        raise Failure("a missing folder: expected %s, the pane shows %s" % (expected, shown))
    print("   a missing folder: one line, exit 2, the terminal as it was")
    tmux("kill-session", "-t", "refuse")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--socket", required=True)
    parser.add_argument("program")
    parser.add_argument("levels")
    args = parser.parse_args()
    tmux = Tmux(args.socket)
    try:
        with tempfile.TemporaryDirectory(prefix="labyrinth-smoke-") as empty:
            play(tmux, os.path.abspath(args.program), os.path.abspath(args.levels), empty)
            refuse(tmux, os.path.abspath(args.program), empty)
    except Failure as failure:
        print("smoke.py: %s: %s" % (args.program, failure), file=sys.stderr)
        return 1
    finally:
        tmux.kill_server()
    return 0


if __name__ == "__main__":
    sys.exit(main())
