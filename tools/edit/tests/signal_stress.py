#!/usr/bin/env python3
"""Signals at random moments while labyrinth-edit saves, undoes and resizes a big level: every
recovery file it leaves must be a whole level the game reads (its map as long as its width times
its height, the size one the level had), the level file itself whole, no temporary file left
that the next start would not remove, and, in the sanitize build, no report.

usage: signal_stress.py EDITOR [--runs N] [--case save|undo|resize|all] [--size N]

Runs the editor on a pseudo-terminal of 80 x 25 in a scratch folder; stdlib only."""

import argparse
import os
import pty
import random
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import fcntl
import time


def level_bytes(width, height, seed):
    rng = random.Random(seed)
    cells = bytearray(rng.choice(b"0000001") for _ in range(width * height))
    cells[-2] = ord("4")
    return b"%d\n%d\n%s\n1 1\nstress\n" % (width, height, bytes(cells))


STATS = {"recovery files": 0}


def whole_level(data, sizes):
    """Why data is not a whole level of one of the sizes, or None."""
    lines = data.split(b"\n")
    if len(lines) != 6 or lines[5] != b"":
        return "%d lines" % len(lines)
    try:
        width, height = int(lines[0]), int(lines[1])
    except ValueError:
        return "sizes %r %r" % (lines[0][:10], lines[1][:10])
    if (width, height) not in sizes:
        return "size %d x %d" % (width, height)
    if len(lines[2]) != width * height:
        return "a map of %d characters for %d x %d" % (len(lines[2]), width, height)
    return None


class Editor:
    def __init__(self, program, folder, name):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(folder)
            os.environ["TERM"] = "xterm-256color"
            os.environ["XDG_STATE_HOME"] = os.path.join(folder, "state")
            os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0")
            os.execv(program, [program, name])
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.output = bytearray()

    def read(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                return
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                return
            if not chunk:
                return
            self.output += chunk

    def wait_for(self, text, seconds):
        end = time.monotonic() + seconds
        while text not in self.output:
            if time.monotonic() > end:
                return False
            self.read(0.05)
        return True

    def type(self, keys):
        os.write(self.fd, keys)

    def end(self, signum):
        os.kill(self.pid, signum)
        deadline = time.monotonic() + 60
        while True:
            self.read(0.05)
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                self.read(0.1)
                os.close(self.fd)
                return status
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)


def one_run(program, case, size, seed, rng):
    folder = tempfile.mkdtemp(prefix="labyrinth-stress-")
    try:
        level = level_bytes(size, size, seed)
        with open(os.path.join(folder, "level.txt"), "wb") as f:
            f.write(level)
        editor = Editor(program, folder, "level.txt")
        if not editor.wait_for(b"level.txt", 120):
            editor.end(signal.SIGKILL)
            return "the editor never drew its title"
        editor.read(0.2)
        smaller = size - 1
        sizes = {(size, size), (smaller, smaller)}
        if case == "undo":
            editor.type(b"r\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f%d %d\r" % (smaller, smaller))
            editor.wait_for(b"resized to", 120)
            editor.read(0.1)
            # Undo and redo, over and over: the signal comes in the middle of one.
            editor.type(b"uU" * 20)
        elif case == "resize":
            editor.type(b"2r\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f\x7f%d %d\r" % (smaller, smaller))
        else:  # save
            editor.type(b"2w")
        time.sleep(rng.uniform(0.0, 0.6))
        signum = rng.choice([signal.SIGTERM, signal.SIGHUP])
        status = editor.end(signum)
        output = bytes(editor.output)
        if b"AddressSanitizer" in output or b"runtime error" in output:
            start = max(output.find(b"AddressSanitizer"), output.find(b"runtime error"))
            return "a sanitizer report: %r" % output[start - 200:start + 600]
        if not os.WIFSIGNALED(status) or os.WTERMSIG(status) != signum:
            return "ended with status %r after signal %d" % (status, signum)
        names = os.listdir(folder)
        problems = []
        STATS["recovery files"] += sum(1 for n in names if ".recovery" in n and ".writing" not in n)
        with open(os.path.join(folder, "level.txt"), "rb") as f:
            on_disk = f.read()
        why = whole_level(on_disk, sizes)
        if why:
            problems.append("the level file is torn: " + why)
        for name in names:
            if ".recovery" in name and ".writing" not in name:
                with open(os.path.join(folder, name), "rb") as f:
                    why = whole_level(f.read(), sizes)
                if why:
                    problems.append("%s is torn: %s" % (name, why))
            if ".writing" in name:
                problems.append("an unfinished recovery file %s" % name)
        return "; ".join(problems) or None
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("editor")
    parser.add_argument("--runs", type=int, default=2)
    parser.add_argument("--case", default="all")
    parser.add_argument("--size", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args()
    cases = ["save", "undo", "resize"] if args.case == "all" else [args.case]
    rng = random.Random(args.seed)
    failures = 0
    for case in cases:
        began = time.monotonic()
        for run in range(args.runs):
            problem = one_run(os.path.abspath(args.editor), case, args.size, run, rng)
            if problem:
                failures += 1
                print("FAIL %s run %d (seed %d): %s" % (case, run, args.seed, problem))
        print("%s: %d runs in %.1f s, %d recovery files read back"
              % (case, args.runs, time.monotonic() - began, STATS["recovery files"]))
        STATS["recovery files"] = 0
    print("%d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
