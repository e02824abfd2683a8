"""Open floor inside tmux: a move sends what changed, not the rows the player stands in."""

import os
import statistics
import time

from game import Game, player_at, start_level
from harness import POLL, case, check, shquote

# Six squares across and ten down, nothing but floor, the exit in a corner the view never shows.
# The view of a new level is its top left 12 x 8 squares, so it reaches past the level's right
# edge and the rest of every row is the empty screen.
OPEN_FLOOR = "6\n10\n%s\n2 4\nOpen floor\n" % ("0" * 59 + "4")

# Round the square (2, 4) (3, 4) (3, 5) (2, 5), which never scrolls the view: each key and the
# pane column and row of the player after it.
WALK = [("Right", 9, 12), ("Down", 9, 15), ("Left", 6, 15), ("Up", 6, 12)] * 4

BOUND = 130  # bytes of a move on open floor


def write_level(folder):
    with open(os.path.join(folder, "initialator.txt"), "w") as f:
        f.write("1\nopen.txt\n")
    with open(os.path.join(folder, "open.txt"), "w") as f:
        f.write(OPEN_FLOOR)


@case("open floor: a move sends at most %d bytes" % BOUND)
def _(run):
    with Game(run, setup=write_level) as game:
        start_level(game)
        game.wait(player_at(6, 12), "the player at its start")
        game.freeze()  # no timed turn between the moves
        stream = os.path.join(game.tmp, "stream")
        # What the game writes to the pane, byte for byte, as tmux reads it from the pty.
        game.tmux("pipe-pane", "-O", "-t", game.name, "cat >" + shquote(stream))
        run.poll(lambda: os.path.exists(stream), "the pipe of the pane's output", 5)

        def size():
            return os.path.getsize(stream)

        def settled():
            # tmux hands the pipe the bytes after it has read them: once the pane shows the
            # move, the pipe has them when it has stayed the same for a while.
            before = size()
            time.sleep(4 * POLL)
            return size() == before

        sent = []
        for key, column, row in WALK:
            start = size()
            game.keys(key)
            game.wait(player_at(column, row), "the player at column %d, row %d after %s"
                      % (column, row, key))
            run.poll(settled, "the bytes of the move in the pipe", 5)
            sent.append(size() - start)
        game.tmux("pipe-pane", "-t", game.name)
        check(min(sent) > 0, "a move reached the pipe as nothing: %s" % sent)
        # A move that also carries a timed turn (the player's glyph flips) may send more.
        over = [n for n in sent if n > BOUND]
        check(statistics.median(sent) <= BOUND and len(over) <= len(sent) // 4,
              "moves on open floor sent %s bytes, more than %d (median %s)"
              % (sent, BOUND, statistics.median(sent)))
