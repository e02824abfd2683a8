#!/usr/bin/env python3
"""The bytes the terminal backend sends for each kind of turn on the screens players see, on the
common terminal types, next to the changed cells' minimum; a full repaint next to a naive
clear-and-rewrite; and the bundled levels played along the level checker's best path.

Runs build/bench/terminal_matrix once per terminal type (each in its own pty, real ncurses) and
prints Markdown tables. The figures are byte counts: they do not depend on the machine or its
load.

With --check every bound is held and the exit status says whether all were met: every turn on
every screen against its changed cells' minimum (a scrolling move, where ncurses' own guess of
what to scroll decides, has a bound of its own), every level's route against its minimum, a full
repaint against the naive rewrite, and a move on open floor on tmux-256color in bytes.
"""

import argparse
import json
import os
import subprocess
import sys

TERMS = ["xterm-256color", "tmux-256color", "screen-256color", "linux", "vt100"]


def measure(program, terms, levels):
    """Each terminal type in its own process at once: the run mostly waits for output to settle."""
    runs = [subprocess.Popen([program, term, levels], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True) for term in terms]
    rows = []
    for term, run in zip(terms, runs):
        out, err = run.communicate(timeout=120)
        if run.returncode != 0:
            raise RuntimeError("%s %s failed: %s" % (program, term, err.strip()))
        rows.append(json.loads(out))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     formatter_class=argparse.RawDescriptionHelpFormatter,
                                     epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("--build", default=os.path.join(here, "..", "build"),
                        help="the build folder, configured with LABYRINTH_BENCH=ON "
                             "(default: build)")
    parser.add_argument("--levels", default=os.path.join(here, "..", "levels"),
                        help="the folder of the level list whose levels are played "
                             "(default: levels)")
    parser.add_argument("--terms", default=",".join(TERMS),
                        help="comma-separated terminal types (default: %(default)s)")
    parser.add_argument("--check", action="store_true",
                        help="fail when a figure passes its bound")
    parser.add_argument("--turn-bound", type=float, default=1.5, metavar="RATIO",
                        help="with --check: most a turn may send, as a multiple of the changed "
                             "cells' minimum (default: %(default)s)")
    parser.add_argument("--scroll-bound", type=float, default=2.0, metavar="RATIO",
                        help="with --check: the same for a scrolling move (default: %(default)s)")
    parser.add_argument("--route-bound", type=float, default=1.5, metavar="RATIO",
                        help="with --check: most a level's route may send, as a multiple of its "
                             "changed cells' minimum (default: %(default)s)")
    parser.add_argument("--repaint-bound", type=float, default=1.2, metavar="RATIO",
                        help="with --check: most a full repaint may send, as a multiple of the "
                             "naive rewrite (default: %(default)s)")
    parser.add_argument("--open-floor-bytes", type=int, default=130, metavar="BYTES",
                        help="with --check: most a move on open floor may send on "
                             "tmux-256color (default: %(default)s)")
    parser.add_argument("--json", metavar="FILE", help="also write the figures to this file")
    args = parser.parse_args()

    program = os.path.join(os.path.abspath(args.build), "bench", "terminal_matrix")
    rows = measure(program, args.terms.split(","), os.path.abspath(args.levels))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(rows, f, indent=2)

    failures = []

    def hold(what, figure, bound):
        if figure > bound:
            failures.append("%s: %.2f (bound: %g)" % (what, figure, bound))

    names = [screen["name"] for screen in rows[0]["screens"]]
    print("Bytes of each turn / its changed cells' minimum (ratio):\n")
    print("| screen | " + " | ".join("`%s`" % row["term"] for row in rows) + " |")
    print("|---|" + "---:|" * len(rows))
    for i, name in enumerate(names):
        cells = []
        for row in rows:
            screen = row["screens"][i]
            ratio = screen["bytes"] / screen["minimum"]
            cells.append("%d / %d (%.2f)" % (screen["bytes"], screen["minimum"], ratio))
            bound = args.scroll_bound if "scroll" in name else args.turn_bound
            hold("%s on %s, bytes / minimum" % (name, row["term"]), ratio, bound)
            if name.startswith("open floor") and row["term"] == "tmux-256color":
                hold("%s on tmux-256color, bytes" % name, screen["bytes"], args.open_floor_bytes)
        print("| %s | %s |" % (name, " | ".join(cells)))
    print("| full repaint / naive rewrite | %s |" % " | ".join(
        "%d / %d (%.2f)" % (row["repaint"]["bytes"], row["repaint"]["naive"],
                            row["repaint"]["bytes"] / row["repaint"]["naive"]) for row in rows))
    for row in rows:
        hold("full repaint on %s, bytes / naive" % row["term"],
             row["repaint"]["bytes"] / row["repaint"]["naive"], args.repaint_bound)

    print("\nThe bundled levels along the checker's best path: bytes per move / the changed "
          "cells' minimum per move (ratio of the whole route):\n")
    levels = [route["name"] for route in rows[0]["routes"]]
    print("| level (moves) | " + " | ".join("`%s`" % row["term"] for row in rows) + " |")
    print("|---|" + "---:|" * len(rows))
    for i, name in enumerate(levels + ["all levels"]):
        cells = []
        for row in rows:
            routes = row["routes"] if i == len(levels) else [row["routes"][i]]
            moves = sum(r["moves"] for r in routes)
            sent = sum(r["bytes"] for r in routes)
            least = sum(r["minimum"] for r in routes)
            cells.append("%.0f / %.0f (%.2f)" % (sent / moves, least / moves, sent / least))
            hold("route of %s on %s, bytes / minimum" % (name, row["term"]), sent / least,
                 args.route_bound)
        print("| %s (%d) | %s |" % (name, sum(r["moves"] for r in (
            rows[0]["routes"] if i == len(levels) else [rows[0]["routes"][i]])),
            " | ".join(cells)))

    if args.check:
        for failure in failures:
            print("FAIL: " + failure, file=sys.stderr)
        if failures:
            sys.exit(1)
        print("terminal matrix checks passed")


if __name__ == "__main__":
    main()
