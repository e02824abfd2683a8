"""Recording: --record makes its file new once the game has started, never over anything (a file,
a link to another file, a FIFO, the level list it is about to play), and leaves no file for a
run that cannot start for want of a terminal; a write that fails stops the recording while the
game plays on, and standard error says after which key."""

import os
import re
import shutil
import subprocess

from game import BIN, FIXTURES, Game, level_drawn, start_level, wait_banner
from harness import case, check
from harness.labyrinth import YOU_WIN

CHECKER = os.path.join(os.path.dirname(BIN), "labyrinth-check")
LEVELS = os.path.join(FIXTURES, "game")


def record(arguments):
    return subprocess.run([BIN, "--record"] + arguments, capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=20)


@case("recording: --record refuses a file, a link, a FIFO and the level list, untouched")
def _(run):
    folder = run.folder("record-targets")
    levels = os.path.join(folder, "levels")
    shutil.copytree(LEVELS, levels)
    old = os.path.join(folder, "old.txt")
    victim = os.path.join(folder, "victim.txt")
    for path, text in ((old, "precious\n"), (victim, "secret\n")):
        with open(path, "w") as f:
            f.write(text)
    link = os.path.join(folder, "link.txt")
    os.symlink(victim, link)
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    level_list = os.path.join(levels, "initialator.txt")
    with open(level_list) as f:
        list_text = f.read()
    targets = [(old, "something is there already"), (link, "something is there already"),
               (fifo, "something is there already"),
               (level_list, "it is the level list, which the game reads"),
               (os.path.join(levels, "hall.txt"), "it is level 2 of the level list")]
    for target, says in targets:
        done = record([target, levels])
        check(done.returncode == 2, "--record %s: exit %d" % (target, done.returncode))
        check(("cannot record to " + target) in done.stderr and says in done.stderr,
              "--record %s says %r" % (target, done.stderr))
    for path, text in ((old, "precious\n"), (victim, "secret\n"), (level_list, list_text)):
        with open(path) as f:
            check(f.read() == text, "%s was written" % path)
    check(os.path.islink(link), "the link was replaced")

    # No terminal (ssh host cmd, scp, sftp): the run stops before a file is made.
    fresh = os.path.join(folder, "fresh.txt")
    done = record([fresh, levels])
    check(done.returncode == 1, "--record with no terminal: exit %d" % done.returncode)
    check(not os.path.lexists(fresh), "--record with no terminal left %s" % fresh)


def header_size(levels):
    """The bytes of a recording's header on these levels, before its first key."""
    version = subprocess.run([BIN, "--version"], capture_output=True, text=True).stdout.split()[1]
    with open(os.path.join(levels, "initialator.txt")) as f:
        names = f.read().split()[1:]
    lines = ["labyrinth-replay 2", "game " + version, "list initialator.txt " + "0" * 16]
    lines += ["level %s %s" % (name, "0" * 16) for name in names] + ["keys"]
    return sum(len(line) + 1 for line in lines)


def cut_case(ending):
    """A full disk cuts the recording; the game plays on and, ended by its banner or by Ctrl-C
    (the player's only way to quit early, a signal), standard error says after which key."""
    def run_case(run):
        folder = run.folder("record-full")
        target = os.path.join(folder, "run.txt")
        # Room for the header and a key or two: the file size limit fails the write as a full
        # disk does (with SIGXFSZ ignored, the write returns an error).
        room = header_size(LEVELS) + 24
        launcher = ["env", "--ignore-signal=XFSZ", "prlimit", "--fsize=%d" % room]
        with Game(run, fixture="game", arguments=["--record", target],
                  launcher=launcher) as game:
            start_level(game, "wren")
            if ending == "banner":
                game.keys("Right")
                wait_banner(game, YOU_WIN, "the win after the recording was cut")
                game.keys("Space")
                status = 0
            else:
                game.keys("Space", "Space", "Space")
                game.wait(level_drawn, "a turn after the recording was cut")
                game.keys("C-c")
                status = 130
            check(game.exit_status() == status, "the game's exit code")
            err = game.file("stderr")
            check(re.search(r"the recording %s was cut: writing it failed (before its first key|"
                            r"after key \d+ \(tick \d+\))" % re.escape(target), err) is not None,
                  "no cut note: %r" % err)
        check(os.path.getsize(target) <= room, "the recording grew past the limit")
        done = subprocess.run([CHECKER, "--replay", target, LEVELS], capture_output=True,
                              text=True)
        check(done.returncode == 0 and "outcome: cut off" in done.stdout,
              "the cut recording does not check: %d %r %r" % (done.returncode, done.stdout,
                                                             done.stderr))
    return run_case


for _ending, _how in (("banner", "after the win"), ("Ctrl-C", "after Ctrl-C")):
    case("recording: a full disk cuts the recording, the game plays on, stderr says where %s"
         % _how)(cut_case(_ending))
