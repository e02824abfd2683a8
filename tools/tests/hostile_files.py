#!/usr/bin/env python3
"""Runs labyrinth-check as an attacker or the author of a huge level would: a caption and a file
name that carry terminal controls, a FIFO, a device and a folder where files should be, a huge
header over a short map and a map line of 256 MB. Every run must end within its time, stay within
its memory, and write nothing a terminal would act on: no control character (C0 but the line end,
DEL, C1 raw or encoded), no invalid UTF-8, no bidirectional control."""
import argparse
import os
import pathlib
import subprocess
import sys
import tempfile
import time

SECONDS = 20        # a run ends well within this, on a loaded machine under a sanitizer
MEMORY_KB = 200_000  # peak resident memory of one run
BIDI = {0x061C, 0x200E, 0x200F} | set(range(0x2028, 0x202F)) | set(range(0x2066, 0x206A))

failures = []


def raw_controls(data):
    """What in data a terminal could act on, as a list of descriptions."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        return [f"invalid UTF-8 at byte {e.start}"]
    found = []
    for i, ch in enumerate(text):
        code = ord(ch)
        if (code < 0x20 and ch != "\n") or 0x7F <= code <= 0x9F or code in BIDI:
            found.append(f"U+{code:04X} at {i}")
    return found


def run(checker, args, cwd, expect_code=None, expect=(), where="stdout"):
    """Runs the checker; returns (exit code, stdout, stderr) and records what went wrong."""
    name = " ".join(repr(a) for a in args) or "(no arguments)"
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen([checker, *args], cwd=cwd, stdout=out, stderr=err,
                                   stdin=subprocess.DEVNULL)
        deadline = time.monotonic() + SECONDS
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                process.kill()
                pid, status, usage = os.wait4(process.pid, 0)
                failures.append(f"{name}: still running after {SECONDS} s")
                break
            time.sleep(0.01)
        process.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        stdout, stderr = out.read(), err.read()
    if usage.ru_maxrss > MEMORY_KB:
        failures.append(f"{name}: {usage.ru_maxrss} KB resident, more than {MEMORY_KB} KB")
    for stream, data in (("stdout", stdout), ("stderr", stderr)):
        bad = raw_controls(data)
        if bad:
            failures.append(f"{name}: raw control bytes on {stream}: {', '.join(bad[:5])}")
    if expect_code is not None and process.returncode != expect_code:
        failures.append(f"{name}: exit code {process.returncode}, expected {expect_code}\n"
                        f"{stdout.decode(errors='replace')}{stderr.decode(errors='replace')}")
    text = (stdout if where == "stdout" else stderr).decode("utf-8", errors="replace")
    for piece in expect:
        if piece not in text:
            failures.append(f"{name}: {where} lacks {piece!r}:\n{text}")
    return process.returncode, stdout, stderr


def level(caption=b"A room", width=4, height=3, cells=b"000000400000"):
    return b"%d\n%d\n%s\n0 0\n%s\n" % (width, height, cells, caption)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("checker", help="the labyrinth-check program to run")
    checker = os.path.abspath(parser.parse_args().checker)

    with tempfile.TemporaryDirectory(prefix="labyrinth-check-") as scratch:
        root = pathlib.Path(scratch)

        # 1. A caption that sets the window title, writes the clipboard, clears the screen and
        # reverses the text: too long, so the report counts it, and shown by --show.
        hostile = (b"\x1b]0;owned\x07\x1b]52;c;Zm9v\x07\x1b[2J\x9b1m\xc2\x9b2m"
                   b"\xe2\x80\xaeevil\xe2\x80\xac\xff\xc3(\x00" + b"c" * 40)
        (root / "caption").mkdir()
        (root / "caption" / "bad.txt").write_bytes(level(hostile))
        (root / "caption" / "initialator.txt").write_bytes(b"1\nbad.txt\n")
        run(checker, ["caption"], root, 0, ["the caption has 87 characters"])
        run(checker, ["--show", "caption/bad.txt"], root, 0,
            ["\\x1B]0;owned\\x07", "\\x1B]52;c;Zm9v\\x07", "\\u202E"])

        # 2. File names with controls: one that opens, one that does not, one in the prefix.
        (root / "names").mkdir()
        title = b"\x1b]0;t\x07.txt"
        (root / "names" / os.fsdecode(title)).write_bytes(level())
        (root / "names" / "initialator.txt").write_bytes(
            b"3\n" + title + b"\n\x1b[2Jgone.txt\n\xe2\x80\xaetxt.exe\n")
        run(checker, ["names"], root, 1, ["'names/\\x1B]0;t\\x07.txt':4:1: note:",
                                          "'\\x1B[2Jgone.txt' is missing"])
        run(checker, ["--show", os.fsdecode(b"names/" + title)], root, 0, ["\\x1B]0;t\\x07"])
        # A zero byte ends a name for the game, which opens what comes before it.
        (root / "nul").mkdir()
        (root / "nul" / "n").write_bytes(level())
        (root / "nul" / "initialator.txt").write_bytes(b"1\nn\x00\x1b[2J.txt\n")
        run(checker, ["nul"], root, 0, ["nul/n:4:1: note: a player must arrive"])
        run(checker, ["--show", os.fsdecode(b"names/\x1b[31mnot-there")], root, 1,
            ["the level file is missing"])

        # 3. A FIFO, a device and a folder where files should be: none opens, none blocks.
        (root / "special").mkdir()
        os.mkfifo(root / "special" / "fifo.txt")
        (root / "special" / "folder.txt").mkdir()
        (root / "special" / "initialator.txt").write_bytes(
            b"3\nfifo.txt\nfolder.txt\n/dev/zero\n")
        run(checker, ["special"], root, 1, ["'fifo.txt' is a FIFO",
                                            "'folder.txt' is a folder",
                                            "'/dev/zero' is a device",
                                            "the game shows \"File didn't open\""])
        run(checker, ["--show", "special/fifo.txt"], root, 1, ["the level file is a FIFO"])
        run(checker, ["--show", "/dev/urandom"], root, 1, ["the level file is a device"])
        (root / "fifolist").mkdir()
        os.mkfifo(root / "fifolist" / "initialator.txt")
        run(checker, ["fifolist"], root, 1, ["the level list is a FIFO"])

        # 4. A folder as the level list, and the calls that mix up a folder and a file.
        (root / "dirlist" / "initialator.txt").mkdir(parents=True)
        run(checker, ["dirlist"], root, 1, ["the level list is a folder: the game shows "
                                            "\"File didn't open\" and exits"])
        run(checker, ["--show", "caption"], root, 2,
            ["caption is a folder; to check its level list: labyrinth-check caption"],
            where="stderr")
        run(checker, ["caption/bad.txt"], root, 2,
            ["to show one level: labyrinth-check --show caption/bad.txt"], where="stderr")
        run(checker, [os.fsdecode(b"gone\x1b[2J")], root, 2,
            ["labyrinth-check: no such folder: 'gone\\x1B[2J'"], where="stderr")
        run(checker, ["caption/initialator.txt"], root, 2,
            ["is the level list; to check it: labyrinth-check caption"],
            where="stderr")

        # 5. A huge header over a short map, the largest grid the checker searches over a short
        # map, and a map line of 256 MB (a sparse file of zero bytes) for a 10 x 10 level.
        (root / "big").mkdir()
        (root / "big" / "huge.txt").write_bytes(b"9999\n9999\n0004\n0 0\nHuge\n")
        (root / "big" / "wide.txt").write_bytes(b"2000\n2000\n04\n0 0\nWide\n")
        with open(root / "big" / "long.txt", "wb") as f:
            f.write(b"10\n10\n")
            f.truncate(256 << 20)
        (root / "big" / "initialator.txt").write_bytes(b"3\nhuge.txt\nwide.txt\nlong.txt\n")
        run(checker, ["big"], root, 1, [
            "huge.txt:2:1: warning: grid not analysed: 9999 x 9999 is over 4000000 cells; the game "
            "plays it",
            "huge.txt:3:5: warning: the map line has 4 of 99980001 characters",
            "wide.txt:4:1: note: a player must arrive with at least 1 hit point to reach the exit",
            "long.txt:3:110: error: the map line has 268435450 characters, 109 at most"])

        # The game plays a level too large to analyse, so on its own it is no error.
        (root / "huge").mkdir()
        (root / "huge" / "huge.txt").write_bytes(b"9999\n9999\n0004\n0 0\nHuge\n")
        (root / "huge" / "initialator.txt").write_bytes(b"1\nhuge.txt\n")
        run(checker, ["huge"], root, 0, ["huge.txt:2:1: warning: grid not analysed"])
        run(checker, ["--show", "huge/huge.txt"], root, 0,
            ["huge.txt: 9999 x 9999", "huge.txt:2:1: warning: grid not analysed"])

        # The calls every program answers.
        run(checker, ["--help"], root, 0, ["usage: labyrinth-check [DIR]", "Hit points (hp):"])
        run(checker, ["--version"], root, 0, ["labyrinth-check "])
        run(checker, ["--bogus"], root, 2, ["usage: labyrinth-check"], where="stderr")
        run(checker, ["a", "b"], root, 2, ["usage: labyrinth-check"], where="stderr")

    for failure in failures:
        print("FAIL:", failure)
    print(f"hostile_files: {'FAILED' if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
