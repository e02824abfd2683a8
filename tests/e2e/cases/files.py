"""Files at the edges: only regular files are level lists and levels (a FIFO, a folder, a device
or a socket is a file that does not open, and never holds the game), and a level costs memory by
its file, not by the size its header gives."""

import os
import socket

from game import Game
from harness import case, check
from harness.labyrinth import PAUSE, PROMPT, ROWS, YOU_WIN

# A memory figure the game keeps well under: four levels of 9999 x 9999 in 42 bytes each.
PEAK_RSS_LIMIT_KB = 50 * 1024


def make_socket(path):
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(path)  # the file stays when the socket is closed; no one answers it
    listener.close()


# How each kind of file that is not a regular one is made at a path, or the path to name.
KINDS = {
    "a FIFO": os.mkfifo,
    "a folder": os.mkdir,
    "a socket": make_socket,
}
DEVICES = {"/dev/zero": "/dev/zero", "/dev/tty": "/dev/tty"}


def replaced(name, kind):
    """A setup that replaces `name` in the game's folder by a file of the given kind, or names a
    device in its place in the level list."""
    def setup(folder):
        path = os.path.join(folder, name)
        if kind in DEVICES:
            with open(os.path.join(folder, "initialator.txt")) as f:
                text = f.read()
            with open(os.path.join(folder, "initialator.txt"), "w") as f:
                f.write(text.replace(name, DEVICES[kind]))
            return
        if os.path.exists(path):
            os.remove(path)
        KINDS[kind](path)
    return setup


def didnt_open(screen):
    lines = screen.lines()
    return "File didn't open" in lines and PAUSE.rstrip() in lines


for _kind in ("a FIFO", "a folder"):
    @case("the level list is %s: File didn't open, the pause, exit code 1" % _kind)
    def _(run, kind=_kind):
        with Game(run, None, setup=replaced("initialator.txt", kind)) as game:
            screen = game.wait_text(2, 0, PAUSE.rstrip())
            check(screen.lines() == ["", "File didn't open", PAUSE.rstrip()] + [""] * (ROWS - 3),
                  "a level list that is %s shows:\n%s" % (kind, screen.dump()))
            check(game.file("rc") is None, "the game ended before a key was pressed")
            game.keys("q")
            rc = game.exit_status()
            check(rc == 1, "exit code %d, not 1" % rc)
            game.check_restored("a level list that is %s" % kind)


for _kind in ("a FIFO", "a folder", "a socket", "/dev/zero", "/dev/tty"):
    @case("level 1 is %s: File didn't open, the pause, then its level screen" % _kind)
    def _(run, kind=_kind):
        with Game(run, "game", setup=replaced("room.txt", kind)) as game:
            game.wait_text(0, 0, PROMPT)
            game.keys("Enter")
            game.wait(didnt_open, "File didn't open and the pause")
            check(game.file("rc") is None, "the game ended before a key was pressed")
            game.keys("Space")
            screen = game.wait_text(10, 29, "Level 1")
            check(screen.line(12) == "", "the empty level has a caption: %r" % screen.line(12))
            game.keys("C-c")
            check(game.exit_status() == 130, "Ctrl-C did not end the game")


def peak_rss_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


@case("four 42-byte levels of 9999 x 9999 played through: YOU WIN, under 50 MB at its peak")
def _(run):
    with Game(run, "huge") as game:
        game.wait_text(0, 0, PROMPT)
        game.keys("Enter")
        # Each level starts on its exit, so its first turn completes it; a Space pressed on the
        # level screen makes that turn as soon as the screen's 3 s are over.
        game.wait_text(10, 29, "Level 1", 8)
        game.keys("Space")
        for number in (2, 3, 4):
            game.wait_text(12, 29, "Level %d" % number, 8)
            game.keys("Space")
        screen = game.wait(lambda s: s.line(7) == PAUSE.rstrip(), "the pause after YOU WIN", 12)
        check(screen.lines() == YOU_WIN + [""] * (ROWS - len(YOU_WIN)),
              "the YOU WIN banner is not right:\n" + screen.dump())
        peak = peak_rss_kb(game.pid())
        check(peak is not None and peak < PEAK_RSS_LIMIT_KB,
              "the game peaked at %s kB, not under %d kB" % (peak, PEAK_RSS_LIMIT_KB))
        game.keys("Space")
        check(game.exit_status() == 0, "YOU WIN did not end with exit code 0")
