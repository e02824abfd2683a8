"""The end-to-end harness shared by the Linux runs (tests/e2e) and the Windows runs under wine
(tests/windows): a tmux driver with a server and scratch folder per run, the screen model of a
captured pane (characters and SGR colours), a follower of the bytes sent to a terminal, the case
runner, and what the game shows on every platform."""

from .runner import CASES, case, run_cases
from .screen import Cell, Screen
from .tmux import POLL, Failure, Interrupted, Pane, Run, check, shquote
from .vt import Replay
