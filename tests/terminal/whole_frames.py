#!/usr/bin/env python3
"""Runs present_probe in a pty of 80 x 25 with keys waiting unread in the terminal and fails unless
every frame reached the terminal whole: in one write, and all of it.

Each of the probe's frames writes one letter over the top half of the screen. The probe runs
twice, showing no frame and then N frames; the second run must make exactly N more writes to
the terminal (the kernel's count of the probe's write calls), and each letter must land on every
cell of its frame (the bytes are followed by harness.Replay).

    whole_frames.py [--term TERM] [--frames N] PROBE
"""

import argparse
import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from harness import Replay  # noqa: E402

COLUMNS, ROWS = 80, 25
SKIPPED = 77  # ctest's SKIP_RETURN_CODE for this test
FRAME_ROWS = 12  # as in present_probe.cpp


def run_probe(probe, term, frames, keys, seconds=30):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))

    def controlling_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    env = dict(os.environ, TERM=term, LANG="C.UTF-8")
    for name in ("LC_ALL", "LC_CTYPE", "TMUX"):
        env.pop(name, None)
    child = subprocess.Popen([probe, str(frames)], stdin=slave, stdout=slave, stderr=slave,
                             env=env, preexec_fn=controlling_terminal, close_fds=True)
    os.close(slave)
    sent = bytearray()
    typed = ended = False
    writes = None
    deadline = time.monotonic() + seconds
    try:
        while True:
            if time.monotonic() > deadline:
                raise SystemExit("the probe did not end within %d s; it sent %r"
                                 % (seconds, bytes(sent[-300:])))
            ready = not ended and select.select([master], [], [], 0.05)[0]
            if ready:
                try:
                    sent += os.read(master, 65536)
                except OSError:  # EIO: the probe has ended and everything is read
                    ended = True
            if not typed and b"ready" in sent:
                # The probe waits for a key, its terminal set up. The keys all arrive at once:
                # it reads one before each frame is drawn, the others wait.
                os.write(master, b"a" * keys)
                typed = True
            if typed and writes is None and not ready:
                # Ended? Left unreaped, so that its count of writes can still be read.
                if os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT):
                    with open("/proc/%d/io" % child.pid) as f:
                        writes = int(dict(line.split(": ") for line in f.read().splitlines())
                                     ["syscw"])
            if ended:
                if writes is not None:
                    break  # and everything it sent is read
                time.sleep(0.05)
    finally:
        if child.poll() is None and writes is None:
            child.kill()
        child.wait()
        os.close(master)
    return child.returncode, bytes(sent), writes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe", help="the present_probe program")
    parser.add_argument("--term", default="xterm-256color", help="TERM for the probe")
    parser.add_argument("--frames", type=int, default=20, help="frames to show (at most 26)")
    parser.add_argument("--keys", type=int, default=5,
                        help="keys that still wait when the last frame is shown")
    args = parser.parse_args()

    probe = os.path.abspath(args.probe)
    if not os.access("/proc/self/io", os.R_OK):
        print("skipped: no /proc/PID/io here to count the probe's writes")
        return SKIPPED
    runs = {}
    for frames in (0, args.frames):
        rc, sent, writes = run_probe(probe, args.term, frames, frames + args.keys)
        if rc != 0:
            print("the probe ended with %d; it sent %r" % (rc, sent[-400:]))
            return 1
        runs[frames] = sent, writes
    sent, writes = runs[args.frames]
    extra = writes - runs[0][1]
    replay = Replay(ROWS, COLUMNS, record=True)
    replay.feed(sent)
    every_cell = {(r, c) for r in range(FRAME_ROWS) for c in range(COLUMNS)}
    torn = []
    if extra != args.frames:
        torn.append("%d frames took %d writes to the terminal, not one each" % (args.frames, extra))
    for frame in range(args.frames):
        letter = chr(ord("A") + frame)
        missing = every_cell - replay.written.get(letter, set())
        if missing:
            rows = sorted({r for r, _ in missing})
            torn.append("frame %s never reached rows %s" % (letter, rows))
    if replay.unknown:
        print("sequences this test cannot follow: %r" % replay.unknown[:5])
        return 1
    if torn:
        print("frames were torn under TERM=%s (%d bytes sent):\n  %s"
              % (args.term, len(sent), "\n  ".join(torn)))
        return 1
    print("%d frames whole under TERM=%s with keys waiting: %d writes, %d bytes"
          % (args.frames, args.term, extra, len(sent)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
