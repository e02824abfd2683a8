#!/usr/bin/env python3
"""What the real game costs a real terminal: the labyrinth program runs in a pty of 80 x 25
(TERM=xterm-256color unless --term says otherwise, real ncurses), and this script plays it like
a player while counting every byte the game sends and every millisecond it takes.

Figures (bytes as median, with the least and the most of the run):
  - bytes per move turn that does not scroll the view, per move turn that scrolls it, per timed
    turn while standing still, and per full repaint (as after a resize);
  - bytes per move on open floor (a level six squares wide, so the view reaches past its right
    edge and the rest of every row is the empty screen), walking a square right, down, left and
    up, in a second run of the program (TERM=tmux-256color unless --open-floor-term says
    otherwise): the median and the 90th percentile, which leaves out the moves that also carry
    the once-a-second timed turn;
  - key -> frame latency: from writing the key to the pty until the frame's last byte has been
    read, median and 99th percentile;
  - CPU used while the game waits with no key (its timed turns included).

With --check the byte and CPU figures are held to generous bounds (every non-scrolling move turn
under 1 KB, their median under a quarter of the run's full repaint, the scrolling moves' median
under two thirds of it, waiting CPU under 5 %), a move on open floor to at most 130 bytes (median
and 90th percentile), and the exit status says whether they were met. Latency is reported, never checked: it depends on the
machine's load.
"""

import argparse
import fcntl
import json
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

COLUMNS, ROWS = 80, 25
# Output quiet for this long after a key means the frame is complete.
QUIET = 0.02

# The level: rooms of 12 x 8 side by side, joined by one corridor along row 3, so the player can
# walk right for hundreds of squares with the view scrolling at every step. Flames, secret walls,
# a medkit and the exit fill the rooms around the corridor, never on it.
ROOM = [
    "111111111111",
    "100020003001",
    "102000000041",
    "000000000000",
    "100600020001",
    "100000000001",
    "103000200031",
    "111111111111",
]
ROOMS = 40
START = (3, 3)


def level_file():
    width = len(ROOM[0]) * ROOMS
    rows = [line * ROOMS for line in ROOM]
    # The corridor is closed at both ends of the level.
    rows[START[1]] = "1" + rows[START[1]][1:-1] + "1"
    return "%d\n%d\n%s\n%d %d\nA corridor for measuring\n" % (
        width, len(rows), "".join(rows), START[0], START[1])


# Open floor: six squares across and ten down, nothing but floor, the exit in a corner the view
# never shows. The view of a new level is its top left 12 x 8 squares, so it reaches past the
# level's right edge and the rest of every row is the empty screen. Walking round the square
# (2, 4) (3, 4) (3, 5) (2, 5) never scrolls the view.
OPEN_FLOOR = ["000000"] * 9 + ["000004"]
OPEN_START = (2, 4)


def open_floor_file():
    return "%d\n%d\n%s\n%d %d\nOpen floor for measuring\n" % (
        len(OPEN_FLOOR[0]), len(OPEN_FLOOR), "".join(OPEN_FLOOR), OPEN_START[0], OPEN_START[1])


def arrow_keys(term):
    """What the terminal sends for the cursor keys in keypad mode, as ncurses reads them: right,
    left, down, up."""
    try:
        import curses
        null = os.open(os.devnull, os.O_WRONLY)
        try:
            curses.setupterm(term, null)
        finally:
            os.close(null)
        keys = tuple(curses.tigetstr(name) for name in ("kcuf1", "kcub1", "kcud1", "kcuu1"))
        if all(keys):
            return keys
    except Exception:
        pass
    return b"\x1bOC", b"\x1bOD", b"\x1bOB", b"\x1bOA"


def set_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class Game:
    """The program on a pty, with everything it writes read and counted."""

    def __init__(self, program, folder, term):
        pid, fd = pty.fork()
        if pid == 0:
            try:
                set_size(sys.stdout.fileno(), COLUMNS, ROWS)
                os.chdir(folder)
                env = dict(os.environ, TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
                os.execve(program, [program], env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.screen = b""  # everything read so far, for finding text in it

    def read_for(self, seconds):
        """Reads for that long; returns the bursts of output, each as its byte count."""
        bursts, last = [], None
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                chunk = self._read()
                now = time.monotonic()
                if last is None or now - last > QUIET:
                    bursts.append(0)
                bursts[-1] += len(chunk)
                last = now
        return bursts

    def read_frame(self, first_wait=2.0):
        """Reads one burst of output: waits for its first byte, then until the output has been
        quiet for QUIET seconds. Returns the bytes and the time its last byte was read."""
        data, last = b"", None
        timeout = first_wait
        while True:
            ready, _, _ = select.select([self.fd], [], [], timeout)
            if not ready:
                break
            data += self._read()
            last = time.monotonic()
            timeout = QUIET
        return data, last

    def wait_for(self, text, seconds):
        end = time.monotonic() + seconds
        while text not in self.screen:
            left = end - time.monotonic()
            if left <= 0:
                raise RuntimeError("the game never showed %r" % text)
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                self._read()

    def key(self, data):
        """Sends a key; returns the frame it caused and the key -> frame latency in seconds."""
        sent = time.monotonic()
        os.write(self.fd, data)
        frame, last = self.read_frame()
        if not frame:
            raise RuntimeError("no frame came after the key %r" % data)
        return frame, last - sent

    def cpu_seconds(self):
        # schedstat counts nanoseconds on the CPU; stat's clock ticks are the fallback.
        try:
            with open("/proc/%d/schedstat" % self.pid) as f:
                return int(f.read().split()[0]) / 1e9
        except OSError:
            with open("/proc/%d/stat" % self.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def resize(self, columns, rows):
        # Setting the size on the pty sends SIGWINCH to the game, as a terminal emulator's does.
        set_size(self.fd, columns, rows)

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            while select.select([self.fd], [], [], 0.5)[0]:
                if not self._read():
                    break
        except OSError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)

    def _read(self):
        try:
            chunk = os.read(self.fd, 65536)
        except OSError:  # the program has ended
            chunk = b""
        self.screen = (self.screen + chunk)[-65536:]
        return chunk


def percentile(values, fraction):
    ordered = sorted(values)
    index = min(len(ordered) - 1, max(0, int(round(fraction * (len(ordered) - 1)))))
    return ordered[index]


def run_level(program, term, name, text, playing):
    """Runs the program on a level list of the one level in a folder of its own; returns what
    `playing(game)` makes of it."""
    folder = tempfile.mkdtemp(prefix="labyrinth-terminal-")
    try:
        with open(os.path.join(folder, "initialator.txt"), "w") as f:
            f.write("1\n%s\n" % name)
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
        game = Game(program, folder, term)
        try:
            start(game)
            return playing(game)
        finally:
            game.stop()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def measure(program, keys, wait, term, repaints):
    right, left, _, _ = arrow_keys(term)
    return dict(term=term, **run_level(
        program, term, "corridor.txt", level_file(),
        lambda game: play(game, keys, wait, repaints, right, left)))


def measure_open_floor(program, moves, term):
    right, left, down, up = arrow_keys(term)
    walk = [right, down, left, up]

    def playing(game):
        move_bytes = [len(game.key(walk[i % 4])[0]) for i in range(moves)]
        return {
            "open_floor_term": term,
            "open_floor_moves": moves,
            "open_floor_move_bytes_median": statistics.median(move_bytes),
            "open_floor_move_bytes_p90": percentile(move_bytes, 0.9),
            "open_floor_move_bytes_range": [min(move_bytes), max(move_bytes)],
            # Each direction's median: a step down writes other rows than a step right.
            "open_floor_move_bytes_by_key": [statistics.median(move_bytes[k::4])
                                             for k in range(min(4, moves))],
        }
    return run_level(program, term, "open.txt", open_floor_file(), playing)


def start(game):
    game.wait_for(b"Enter password", 10)
    game.read_frame(0.2)
    os.write(game.fd, b"\r")
    # The level screen stays 3 s; the first turn is timed, 1 s after it.
    game.wait_for(b"HP:", 10)
    game.read_frame(0.2)


def play(game, keys, wait, repaints, right, left):

    # Move turns that do not scroll: back and forth between the start square and the next.
    move_bytes, move_latency = [], []
    for i in range(keys):
        frame, latency = game.key(right if i % 2 == 0 else left)
        move_bytes.append(len(frame))
        move_latency.append(latency)
    if keys % 2:
        game.key(left)

    # Move turns that scroll: walk right along the corridor. Up to column 9 the view stays; from
    # column 10 on, every step scrolls it one column.
    for _ in range(9 - START[0]):
        game.key(right)
    scroll_bytes, scroll_latency = [], []
    for _ in range(min(keys, len(ROOM[0]) * ROOMS - 12)):
        frame, latency = game.key(right)
        scroll_bytes.append(len(frame))
        scroll_latency.append(latency)

    # Standing still: nothing but timed turns, one a second.
    game.read_frame(0.1)
    cpu_before = game.cpu_seconds()
    started = time.monotonic()
    timed = game.read_for(wait)
    elapsed = time.monotonic() - started
    cpu = game.cpu_seconds() - cpu_before
    if not timed:
        raise RuntimeError("no timed turn came in %.1f s" % elapsed)

    # Full repaints: resize and back; each resize paints the whole screen anew.
    repaint_bytes = []
    for _ in range(repaints):
        game.resize(COLUMNS + 1, ROWS + 1)
        game.read_frame()
        game.resize(COLUMNS, ROWS)
        frame, _ = game.read_frame()
        repaint_bytes.append(len(frame))

    move = statistics.median(move_bytes)
    repaint = statistics.median(repaint_bytes)
    return {
        "keys": keys,
        "move_turn_bytes_median": move,
        "move_turn_bytes_range": [min(move_bytes), max(move_bytes)],
        "move_turns_over_200_bytes": sum(1 for n in move_bytes if n > 200),
        "scroll_turn_bytes_median": statistics.median(scroll_bytes),
        "scroll_turn_bytes_range": [min(scroll_bytes), max(scroll_bytes)],
        "timed_turn_bytes_median": statistics.median(timed),
        "timed_turn_bytes_range": [min(timed), max(timed)],
        "timed_turns": len(timed),
        "repaint_bytes_median": repaint,
        "repaint_bytes_range": [min(repaint_bytes), max(repaint_bytes)],
        "move_turn_share_of_repaint": round(move / repaint, 4),
        "move_latency_ms_median": round(statistics.median(move_latency) * 1000, 3),
        "move_latency_ms_p99": round(percentile(move_latency, 0.99) * 1000, 3),
        "scroll_latency_ms_median": round(statistics.median(scroll_latency) * 1000, 3),
        "scroll_latency_ms_p99": round(percentile(scroll_latency, 0.99) * 1000, 3),
        "wait_seconds": round(elapsed, 2),
        "wait_cpu_percent": round(100 * cpu / elapsed, 3),
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("--program", default=os.path.join(here, "..", "build", "labyrinth"),
                        help="the game to measure (default: build/labyrinth)")
    parser.add_argument("--term", default="xterm-256color",
                        help="the terminal type the game is told it runs on "
                             "(default: %(default)s)")
    parser.add_argument("--keys", type=int, default=200,
                        help="keys per kind of move turn (default: %(default)s)")
    parser.add_argument("--wait", type=float, default=10.0,
                        help="seconds of standing still, for the timed turns and the waiting "
                             "CPU (default: %(default)s)")
    parser.add_argument("--repaints", type=int, default=3,
                        help="resizes, each followed by a full repaint (default: %(default)s)")
    parser.add_argument("--open-floor-term", default="tmux-256color",
                        help="the terminal type of the run on open floor (default: %(default)s)")
    parser.add_argument("--open-floor-moves", type=int, default=200,
                        help="moves on open floor, a quarter in each direction "
                             "(default: %(default)s; 0 leaves the run out)")
    parser.add_argument("--open-floor-bytes", type=int, default=130, metavar="BYTES",
                        help="with --check: most a move on open floor may send, median and 90th "
                             "percentile (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="hold bytes and CPU to their bounds; the exit status tells")
    parser.add_argument("--json", metavar="FILE", help="also write the figures to this file")
    args = parser.parse_args()

    program = os.path.abspath(args.program)
    figures = measure(program, args.keys, args.wait, args.term, args.repaints)
    if args.open_floor_moves > 0:
        figures.update(measure_open_floor(program, args.open_floor_moves, args.open_floor_term))
    for name, value in figures.items():
        print("%-28s %s" % (name, value))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=2)

    if args.check:
        failures = []
        if figures["move_turn_bytes_range"][1] >= 1024:
            failures.append("a move turn that does not scroll sent %d bytes (bound: under 1024)"
                            % figures["move_turn_bytes_range"][1])
        # Relative to this run's own repaint, so a cheaper repaint cannot hide a turn that sends
        # the whole screen again.
        if figures["move_turn_bytes_median"] * 4 >= figures["repaint_bytes_median"]:
            failures.append("a move turn sent %s bytes, a quarter or more of a full repaint (%s)"
                            % (figures["move_turn_bytes_median"], figures["repaint_bytes_median"]))
        for figure in ("open_floor_move_bytes_median", "open_floor_move_bytes_p90"):
            if figure in figures and figures[figure] > args.open_floor_bytes:
                failures.append("a move on open floor on %s sent %s bytes (%s; bound: at most "
                                "%d)" % (figures["open_floor_term"], figures[figure], figure,
                                         args.open_floor_bytes))
        # A sideways scroll rewrites most of the view's rows, not the screen: on a terminal that
        # shifts rows ncurses moves what it can of them.
        if figures["scroll_turn_bytes_median"] * 3 >= figures["repaint_bytes_median"] * 2:
            failures.append("a scrolling move sent %s bytes, two thirds or more of a full "
                            "repaint (%s)" % (figures["scroll_turn_bytes_median"],
                                              figures["repaint_bytes_median"]))
        if figures["wait_cpu_percent"] >= 5:
            failures.append("waiting used %.2f %% of a core (bound: under 5 %%)"
                            % figures["wait_cpu_percent"])
        for failure in failures:
            print("FAIL: " + failure, file=sys.stderr)
        if failures:
            sys.exit(1)
        print("terminal checks passed")


if __name__ == "__main__":
    main()
