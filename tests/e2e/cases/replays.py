"""Packs and replays: --pack plays a pack from an empty folder; a run of bundled level 1
recorded in the terminal ends the same when shown again and under labyrinth-check --replay; a
password pasted at the prompt is one line of codes in the recording; a replay of other levels, and every bad replay file, is refused with the file's name and exit
code 2 before the terminal is touched."""

import os
import re
import subprocess
import time

from game import (BIN, FIXTURES, ROOT, Game, check_completion_form, hp_of, level_drawn,
                  start_level)
from harness.labyrinth import PROMPT
from harness import case, check

CHECKER = os.path.join(os.path.dirname(BIN), "labyrinth-check")
LEVELS = os.path.join(ROOT, "levels")
MOVES = {(1, 0): "Right", (-1, 0): "Left", (0, 1): "Down", (0, -1): "Up"}


def best_route(level):
    """The cursor keys along the checker's best path, read off its --show map."""
    shown = subprocess.run([CHECKER, "--show", level], capture_output=True, text=True).stdout
    rows = [line for line in shown.splitlines() if re.fullmatch(r"[#.S^=E+?Poxo~]{5,}", line)]
    at = next((x, y) for y, row in enumerate(rows) for x, ch in enumerate(row) if ch == "S")
    keys, seen = [], {at}
    while rows[at[1]][at[0]] != "E":
        for (dx, dy), key in MOVES.items():
            nxt = (at[0] + dx, at[1] + dy)
            if nxt not in seen and rows[nxt[1]][nxt[0]] in "ox~E":
                keys.append(key)
                seen.add(nxt)
                at = nxt
                break
        else:
            raise AssertionError("no path on the map:\n" + shown)
    return keys


def level_caption(number):
    with open(os.path.join(LEVELS, "level%d.txt" % number)) as f:
        return f.read().splitlines()[4]


@case("replays: a password pasted at the prompt is recorded on one line of codes, checked as such")
def _(run):
    record = os.path.join(run.folder("replay"), "run.txt")
    with Game(run, arguments=["--record", record, LEVELS]) as game:
        game.wait_text(0, 0, PROMPT)
        # One write to the terminal, as a paste is: the game reads every key on one tick.
        game.type("opal\r")
        game.wait(level_drawn, "level 2 drawn", 12)
        game.keys("C-c")
        game.exit_status()
    with open(record) as f:
        keys = f.read().split("\nkeys\n")[1].splitlines()
    check(re.fullmatch(r"s \d+ 6f70616c0d", keys[0]) is not None,
          "the pasted keys' lines: %r" % keys)
    done = subprocess.run([CHECKER, "--replay", record, LEVELS], capture_output=True, text=True)
    check(done.returncode == 0, "labyrinth-check --replay: %d %s" % (done.returncode, done.stderr))
    check(done.stdout.splitlines()[-1].endswith("started at level 2 with a password"),
          "the checker's report: %r" % done.stdout)


@case("replays: bundled level 1 recorded, shown again and checked to the same end")
def _(run):
    record = os.path.join(run.folder("replay"), "run.txt")
    with Game(run, arguments=["--record", record, LEVELS]) as game:
        start_level(game)
        for key in best_route(os.path.join(LEVELS, "level1.txt")):
            game.keys(key)
        recorded = game.wait(lambda s: s.text(12, 29, 7) == "Level 2", "level 1 finished", 20)
        check_completion_form(recorded, "opal", 2, level_caption(2))
        hp_next = hp_of(game.wait(lambda s: hp_of(s) is not None, "level 2 drawn", 8))
        game.keys("C-c")
        game.exit_status()

    done = subprocess.run([CHECKER, "--replay", record, LEVELS], capture_output=True, text=True)
    check(done.returncode == 0, "labyrinth-check --replay: %d %s" % (done.returncode, done.stderr))
    lines = done.stdout.splitlines()
    match = re.fullmatch(r"level 1: finished, (\d+) hp at the exit, (\d+) turns, [\d.]+ s", lines[0])
    check(match is not None, "the checker's report: %r" % done.stdout)
    # Level 2's first turn may have rested a point that the cut-off replay never reaches.
    check(int(match.group(1)) in (hp_next, hp_next - 1),
          "the checker finished level 1 with %s hp, the game went on with %d"
          % (match.group(1), hp_next))
    check(lines[1:] == ["level 2: not finished, 0 turns, 3.0 s",
                        "outcome: cut off: the run stopped after its last key, "
                        "started at level 1"],
          "the checker's report: %r" % done.stdout)

    with Game(run, arguments=["--replay", record, "--speed", "100", LEVELS]) as game:
        screen = game.wait(lambda s: s.text(12, 29, 7) == "Level 2", "the replay's end", 20)
        check(screen.lines() == recorded.lines(),
              "the replay ends on another screen:\n%s" % screen.dump())
        # The level screen's 3 s take 30 ms at this speed; then the last screen is held for a key.
        time.sleep(1)
        game.keys("Space")
        check(game.exit_status() == 0, "the replay's exit code")
        check("the replay ends here" in game.file("stderr"), "no note: %r" % game.file("stderr"))
        game.check_restored("the replay")

    # Any key stops a replay: the game ends at once, the terminal restored. At the real pace the
    # level screen of level 2 stays 3 s before the replay's end: the key comes in them.
    with Game(run, arguments=["--replay", record, LEVELS]) as game:
        game.wait(lambda s: s.text(12, 29, 7) == "Level 2", "the replay at level 2", 20)
        game.keys("Space")
        check(game.exit_status() == 0, "the stopped replay's exit code")
        check("replay stopped" in game.file("stderr"), "no note: %r" % game.file("stderr"))
        game.check_restored("the stopped replay")

    other = os.path.join(FIXTURES, "game")
    for program in (BIN, CHECKER):
        done = subprocess.run([program, "--replay", record, other], capture_output=True,
                              text=True, stdin=subprocess.DEVNULL)
        check(done.returncode == 2 and record + " was made on other levels: the level list "
              "initialator.txt differs" in done.stderr,
              "%s on other levels: %d %r" % (program, done.returncode, done.stderr))


@case("replays: every bad replay file named, exit code 2, nothing raw on the terminal")
def _(run):
    folder = run.folder("bad-replays")
    head = b"labyrinth-replay 1\ngame 1\nlist initialator.txt 0123456789abcdef\nkeys\n"
    files = {
        "empty.txt": (b"", "the file is empty"),
        "cut.txt": (head[:30], "cut short"),
        "garbage.bin": (bytes(range(256)) * 4 + b"\n", "characters a replay never has"),
        "hostile.txt": (head + b"k 1 \x1b]2;PWNED\x07\x9b2J\n", "characters a replay never has"),
        "huge.txt": (head + b"k 1 13\n" * (20 << 17), "over 16 MB"),
        "\x1b]2;named\x07.txt": (b"hello\n", "not a labyrinth replay"),
    }
    for name, (content, says) in files.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(content)
        for program in (BIN, CHECKER):
            done = subprocess.run([program, "--replay", path, LEVELS], capture_output=True,
                                  stdin=subprocess.DEVNULL, timeout=20)
            err = done.stderr.decode("utf-8", "replace")
            check(done.returncode == 2, "%s on %r: exit %d" % (program, name, done.returncode))
            check(says in err and "\x1b" not in err and "\x9b" not in err,
                  "%s on %r says %r" % (program, name, err))
            check(os.path.basename(name).replace("\x1b", "?").replace("\x07", "?") in err,
                  "%s on %r does not name the file: %r" % (program, name, err))
            check(done.stdout == b"", "%s on %r wrote %r" % (program, name, done.stdout[:80]))


@case("packs: --pack tutorial plays the pack from an empty folder")
def _(run):
    with open(os.path.join(LEVELS, "packs", "tutorial", "walls.txt")) as f:
        caption = f.read().splitlines()[4]
    with Game(run, arguments=["--pack", "tutorial"]) as game:
        game.wait_text(0, 0, "Enter password")
        game.keys("Enter")
        screen = game.wait_text(10, 29, "Level 1")
        check(screen.line(12) == " " * 7 + caption, "not the tutorial:\n" + screen.dump())
