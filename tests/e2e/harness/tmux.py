"""The tmux driver: every run has a tmux server on a socket of its own and a scratch folder of its
own, both removed at the end, also when the run is interrupted; a Pane is one session in it."""

import os
import shutil
import signal
import subprocess
import tempfile
import threading
import time

from .screen import Screen

POLL = 0.05  # seconds between two looks at a pane or a file
# The one tmux configuration of every run: plain 80 x 25 panes, and a server that stays up
# between cases (exit-empty off) instead of exiting when one case's session has gone.
TMUX_CONF = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tmux.conf")


class Failure(Exception):
    pass


class Interrupted(Failure):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def shquote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def _interrupt(signum, frame):
    raise KeyboardInterrupt("signal %d" % signum)


class Run:
    """One run of a suite: its tmux server, its scratch folder and its timeout scale.

    The socket is `socket` when given, else E2E_TMUX_SOCKET, else NAME-PID so that runs side by
    side never meet; tmux starts its server with `env` (inherited by every pane) and reads
    `config` (none: the shared tests/e2e/tmux.conf).
    SIGTERM and SIGHUP interrupt the run like Ctrl-C, so that `with Run(...)` or close() in a
    finally clause removes the server and the scratch folder whichever way the run ends."""

    def __init__(self, name, config=None, env=None, scale=1.0, socket=None):
        self.socket = socket or os.environ.get("E2E_TMUX_SOCKET") or "%s-%d" % (name, os.getpid())
        self.config = config or TMUX_CONF
        self.env = dict(os.environ if env is None else env)
        for variable in ("TMUX", "TMUX_PANE"):
            self.env.pop(variable, None)
        self.scale = scale
        self.scratch = tempfile.mkdtemp(prefix="%s-" % name)
        self.stopping = threading.Event()
        self._lock = threading.Lock()
        self._count = 0
        self._closed = False
        if threading.current_thread() is threading.main_thread():
            for signum in (signal.SIGTERM, signal.SIGHUP):
                signal.signal(signum, _interrupt)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def tmux(self, *args, check_rc=True):
        result = subprocess.run(["tmux", "-u", "-L", self.socket, "-f", self.config, *args],
                                env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if check_rc and result.returncode != 0:
            if self.stopping.is_set():
                raise Interrupted("the run was interrupted")
            raise Failure("tmux %s: %s" % (" ".join(args[:2]),
                                            result.stderr.decode(errors="replace").strip()))
        return result.stdout.decode("utf-8", errors="surrogateescape")

    def start_server(self):
        """Starts the server ahead of the first session (the config must say exit-empty off)."""
        for attempt in range(20):
            try:
                self.tmux("start-server")
                return
            except Failure:
                if attempt == 19:
                    raise
                time.sleep(0.1)

    def unique(self, prefix):
        with self._lock:
            self._count += 1
            return "%s%d" % (prefix, self._count)

    def folder(self, prefix):
        """A new folder inside the run's scratch folder."""
        return tempfile.mkdtemp(prefix=prefix + "-", dir=self.scratch)

    def seconds(self, seconds):
        return seconds * self.scale

    def poll(self, look, what, seconds, describe=None):
        """Calls look() until it returns something true, and returns that; fails after `seconds`
        (times the scale) with `what` and describe()."""
        deadline = time.monotonic() + self.seconds(seconds)
        while True:
            if self.stopping.is_set():
                raise Interrupted("the run was interrupted")
            result = look()
            if result:
                return result
            if time.monotonic() > deadline:
                raise Failure("timed out waiting for %s%s"
                              % (what, "; " + describe() if describe else ""))
            time.sleep(POLL)

    def stop_server(self):
        self.tmux("kill-server", check_rc=False)
        tmpdir = self.env.get("TMUX_TMPDIR") or "/tmp"
        try:
            os.unlink(os.path.join(tmpdir, "tmux-%d" % os.getuid(), self.socket))
        except OSError:
            pass

    def close(self):
        if self._closed:
            return
        self._closed = True
        self.stopping.set()
        self.stop_server()
        shutil.rmtree(self.scratch, ignore_errors=True)


class Pane:
    """A command in a detached tmux session of its own, width x height."""

    def __init__(self, run, command, width, height, name=None, cwd=None, env=None):
        self.run = run
        self.name = name or run.unique("pane")
        self.width, self.height = width, height
        args = ["new-session", "-d", "-s", self.name, "-x", str(width), "-y", str(height)]
        for key, value in (env or {}).items():
            args += ["-e", "%s=%s" % (key, value)]
        if cwd:
            args += ["-c", cwd]
        run.tmux(*args, command)
        self.last = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self.run.tmux("kill-session", "-t", self.name, check_rc=False)

    def tmux(self, *args, check_rc=True):
        return self.run.tmux(*args, check_rc=check_rc)

    def display(self, fmt, target=None):
        return self.tmux("display-message", "-p", "-t", target or self.name, fmt).rstrip("\n")

    def cursor(self):
        """(column, row, shown)"""
        x, y, shown = self.display("#{cursor_x} #{cursor_y} #{cursor_flag}").split()
        return int(x), int(y), shown == "1"

    def capture(self, target=None):
        captured = self.tmux("capture-pane", "-p", "-e", "-N", "-t", target or self.name)
        width = int(self.display("#{pane_width}", target))
        self.last = Screen(captured, width, self.height)
        return self.last

    def keys(self, *keys):
        self.tmux("send-keys", "-t", self.name, *keys)

    def type(self, text):
        self.tmux("send-keys", "-t", self.name, "-l", text)

    def resize(self, width, height):
        self.tmux("resize-window", "-t", self.name, "-x", str(width), "-y", str(height))

    def dump(self):
        return "the pane shows:\n" + (self.last.dump() if self.last else "(nothing yet)")

    def wait(self, predicate, what, seconds=10):
        """Reads the pane until predicate(screen) holds on two captures in a row that show the
        same screen; that screen. A frame reaches the terminal in one write, but tmux may take
        the write in in pieces, and a case goes on to read the rest of the screen it waited for:
        the second capture makes sure that is not a frame tmux has only half taken in."""
        held = []

        def look():
            screen = self.capture()
            if not predicate(screen):
                held[:] = []
                return None
            if held and held[0].rows == screen.rows:
                return screen
            held[:] = [screen]
            return None
        return self.run.poll(look, what, seconds, self.dump)

    def wait_text(self, row, column, text, seconds=10):
        return self.wait(lambda s: s.text(row, column, len(text)) == text,
                         "%r at column %d, row %d" % (text, column, row), seconds)

    def wait_display(self, fmt, expected, what, seconds=10):
        """Waits until tmux's format `fmt` for this pane reads `expected`."""
        seen = []

        def look():
            seen[:] = [self.display(fmt)]
            return seen[0] == expected

        self.run.poll(look, what, seconds,
                      lambda: "%s reads %r, not %r" % (fmt, seen[0] if seen else None, expected))
