"""Runs the registered cases, a few at a time: one line per case, then "N passed, N failed".
An interrupted run (Ctrl-C, SIGTERM, SIGHUP) stops its cases, kills its tmux server and removes
its scratch folder before it ends."""

import time
import traceback
from concurrent.futures import ThreadPoolExecutor

from .tmux import Failure, Interrupted

CASES = []


def case(name):
    """Registers fn(run) as a case called `name`."""
    def register(fn):
        CASES.append((name, fn))
        return fn
    return register


def run_one(run, fn):
    start = time.monotonic()
    try:
        fn(run)
        return None, time.monotonic() - start
    except Failure as failure:
        return str(failure), time.monotonic() - start
    except Exception:  # a fault of the harness itself counts as a failure too
        return traceback.format_exc(), time.monotonic() - start


def run_cases(run, cases, jobs=1):
    """Runs (name, fn) cases in the run; returns the exit status: 0 when all passed, 1 when
    one failed, 130 when interrupted (the run's tmux server is then already gone). The caller
    closes the run."""
    started = time.monotonic()
    passed = failed = 0
    pool = ThreadPoolExecutor(max_workers=max(1, jobs))
    try:
        futures = [(name, pool.submit(run_one, run, fn)) for name, fn in cases]
        for name, future in futures:
            error, seconds = future.result()
            if error is None:
                passed += 1
                print("ok    %-72s %5.1fs" % (name, seconds), flush=True)
            else:
                failed += 1
                print("FAIL  %-72s %5.1fs" % (name, seconds), flush=True)
                for line in error.rstrip().splitlines():
                    print("      " + line, flush=True)
    except KeyboardInterrupt:
        print("interrupted: stopping the cases and cleaning up", flush=True)
        run.stopping.set()
        pool.shutdown(wait=False, cancel_futures=True)
        run.stop_server()  # every case still running fails at its next look at tmux
        pool.shutdown(wait=True)
        return 130
    finally:
        pool.shutdown(wait=True)
    print("(%d cases in %.1fs)" % (len(cases), time.monotonic() - started))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


__all__ = ["CASES", "case", "run_cases", "Interrupted"]
