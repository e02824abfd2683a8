#!/usr/bin/env python3
"""End-to-end runs of labyrinth in a real terminal: tmux panes of 80 x 25.

Each case starts the game in a fresh tmux session through wrapper.sh, drives it with send-keys
and signals, reads the pane with `capture-pane -p -e` (characters and colours) and looks at what
the game left behind: its exit status, `stty -a` and the cursor. One line per case, then
"N passed, N failed"; the exit status is 1 when a case failed, 130 when the run was interrupted.
The cases live in cases/, one file per area; the tmux driver and the screen model in harness/.

Environment: LABYRINTH_BIN (default build/labyrinth from the repository root), E2E_JOBS (cases
run at once, default 4), E2E_TIMEOUT_SCALE (multiplies every timeout, default 1), E2E_TMUX_SOCKET
(default labyrinth-e2e-PID), E2E_ONLY (run only the cases whose name contains this text).
"""

import argparse
import glob
import importlib
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from harness import CASES, Run, run_cases  # noqa: E402


def load_cases():
    """Imports every cases/*.py; each registers its cases with @case."""
    for path in sorted(glob.glob(os.path.join(HERE, "cases", "*.py"))):
        name = os.path.splitext(os.path.basename(path))[0]
        if not name.startswith("_"):
            importlib.import_module("cases." + name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                     epilog=__doc__.split("\n\n", 1)[1],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", default=os.environ.get("E2E_ONLY", ""), metavar="TEXT",
                        help="run only the cases whose name contains TEXT")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("E2E_JOBS", "4")),
                        help="cases run at once (default %(default)s)")
    parser.add_argument("--list", action="store_true", help="list the cases and run none")
    args = parser.parse_args()

    load_cases()
    cases = [(name, fn) for name, fn in CASES if args.only in name]
    if args.list:
        for name, _ in cases:
            print(name)
        return 0
    from game import BIN, TMUX_CONF
    problem = None
    if not os.access(BIN, os.X_OK):
        problem = "no game binary at %s (set LABYRINTH_BIN)" % BIN
    elif shutil.which("tmux") is None:
        problem = "tmux is not installed"
    if problem:
        print(problem)
        print("0 passed, 1 failed")
        return 1
    env = dict(os.environ, LANG="C.UTF-8")
    for name in ("LC_ALL", "LC_CTYPE"):
        env.pop(name, None)
    run = Run("labyrinth-e2e", config=TMUX_CONF, env=env,
              scale=float(os.environ.get("E2E_TIMEOUT_SCALE", "1")))
    with run:
        run.start_server()
        return run_cases(run, cases, args.jobs)


if __name__ == "__main__":
    sys.exit(main())
