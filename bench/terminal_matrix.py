#!/usr/bin/env python3
"""The bytes the terminal backend sends for each kind of turn on the common terminal types, next
to the changed cells' minimum and a naive clear-and-rewrite of the whole screen.

Runs build/bench/terminal_matrix once per terminal type (each in its own pty, real ncurses) and
prints the matrix as a Markdown table. The figures are byte counts: they do not depend on the
machine or its load.

With --check the worst ratios are held to bounds and the exit status says whether they were met:
a move turn (one that does not scroll) against the changed cells' minimum, and a full repaint
against the naive rewrite.
"""

import argparse
import json
import os
import subprocess
import sys

TERMS = ["xterm-256color", "tmux-256color", "screen-256color", "linux", "vt100"]


def measure(program, term):
    done = subprocess.run([program, term], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise RuntimeError("%s %s failed: %s" % (program, term, done.stderr.strip()))
    return json.loads(done.stdout)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("--build", default=os.path.join(here, "..", "build"),
                        help="the build folder, configured with LABYRINTH_BENCH=ON "
                             "(default: build)")
    parser.add_argument("--terms", default=",".join(TERMS),
                        help="comma-separated terminal types (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="fail when a ratio passes its bound")
    parser.add_argument("--move-bound", type=float, default=2.0, metavar="RATIO",
                        help="with --check: most a move turn may send, as a multiple of the "
                             "changed cells' minimum (default: %(default)s)")
    parser.add_argument("--repaint-bound", type=float, default=1.2, metavar="RATIO",
                        help="with --check: most a full repaint may send, as a multiple of the "
                             "naive rewrite (default: %(default)s)")
    parser.add_argument("--json", metavar="FILE", help="also write the figures to this file")
    args = parser.parse_args()

    program = os.path.join(os.path.abspath(args.build), "bench", "terminal_matrix")
    rows = [measure(program, term) for term in args.terms.split(",")]

    print("| terminal | move | its minimum | timed turn | its minimum | scrolling move | "
          "its minimum | full repaint | naive rewrite | move / minimum | repaint / naive |")
    print("|---|" + "---:|" * 10)
    for row in rows:
        row["move_ratio"] = row["move"][0] / row["move"][1]
        row["repaint_ratio"] = row["repaint"][0] / row["repaint"][2]
        figures = [row["move"][0], row["move"][1], row["timed"][0], row["timed"][1],
                   row["scroll"][0], row["scroll"][1], row["repaint"][0], row["repaint"][2]]
        print("| %s | %s | %.2f | %.2f |" % (row["term"], " | ".join(map(str, figures)),
                                             row["move_ratio"], row["repaint_ratio"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(rows, f, indent=2)

    worst_move = max(rows, key=lambda r: r["move_ratio"])
    worst_repaint = max(rows, key=lambda r: r["repaint_ratio"])
    print("worst move / minimum: %.2f (%s); worst repaint / naive: %.2f (%s)" % (
        worst_move["move_ratio"], worst_move["term"], worst_repaint["repaint_ratio"],
        worst_repaint["term"]))
    if args.check:
        failures = []
        if worst_move["move_ratio"] >= args.move_bound:
            failures.append("a move turn on %s sends %.2f times the changed cells' minimum "
                            "(bound: under %g)" % (worst_move["term"], worst_move["move_ratio"],
                                                   args.move_bound))
        if worst_repaint["repaint_ratio"] >= args.repaint_bound:
            failures.append("a repaint on %s sends %.2f times a naive rewrite (bound: under %g)"
                            % (worst_repaint["term"], worst_repaint["repaint_ratio"],
                               args.repaint_bound))
        for failure in failures:
            print("FAIL: " + failure, file=sys.stderr)
        if failures:
            sys.exit(1)
        print("terminal matrix checks passed")


if __name__ == "__main__":
    main()
