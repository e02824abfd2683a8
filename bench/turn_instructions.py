#!/usr/bin/env python3
"""Instructions per turn on levels of 12 x 8, 200 x 200 and 2000 x 2000, counted by callgrind.

A turn only touches the view, so its cost must not grow with the level. Instruction counts do not
depend on the machine or its load, which makes them fit for comparing sizes and for CI.

  bench/turn_instructions.py [--build build] [--turns 500] [--check PERCENT]

With --check, every size must stay within PERCENT of the 12 x 8 figure of the same kind of turn.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

SIZES = [(12, 8), (200, 200), (2000, 2000)]
KINDS = ["move", "timed"]


def count(driver, width, height, turns, kind):
    with tempfile.TemporaryDirectory(prefix="labyrinth-callgrind-") as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(
            ["valgrind", "--tool=callgrind", "--collect-atstart=no",
             "--callgrind-out-file=" + out, driver, str(width), str(height), str(turns), kind],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            for line in f:
                match = re.match(r"(?:summary|totals):\s+(\d+)", line)
                if match:
                    return int(match.group(1))
    raise RuntimeError("callgrind wrote no total for %dx%d %s" % (width, height, kind))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog="\n\n".join(__doc__.split("\n\n")[1::2]))
    parser.add_argument("--build", default=os.path.join(here, "..", "build"),
                        help="the build folder, configured with LABYRINTH_BENCH=ON "
                             "(default: build)")
    parser.add_argument("--turns", type=int, default=500,
                        help="turns counted per level size and kind of turn (default: %(default)s)")
    parser.add_argument("--check", type=float, metavar="PERCENT",
                        help="fail when a size differs from 12 x 8 by more than PERCENT")
    args = parser.parse_args()

    driver = os.path.join(os.path.abspath(args.build), "bench", "turn_count")
    failures = []
    print("%-10s %-6s %14s %10s" % ("level", "turn", "instr/turn", "vs 12x8"))
    for kind in KINDS:
        base = None
        for width, height in SIZES:
            per_turn = count(driver, width, height, args.turns, kind) / args.turns
            base = base or per_turn
            change = 100 * (per_turn - base) / base
            print("%-10s %-6s %14.1f %+9.2f%%" % ("%dx%d" % (width, height), kind, per_turn, change))
            if args.check is not None and abs(change) > args.check:
                failures.append("%s turn on %dx%d costs %+.2f%% against 12x8 (bound: %g%%)"
                                % (kind, width, height, change, args.check))
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
