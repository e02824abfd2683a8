"""Keys and bursts: a burst of moves reaches the terminal as whole frames that write only on the
rows that changed."""

import os

from game import Game, blank, glyph_at, player_at, start_level, tile_cells
from harness import Failure, Interrupted, Replay, case, check, shquote
from harness.labyrinth import COLUMNS, GREY, PLAYER_FRAMES, ROWS


@case("a burst of moves: no blank frame, only the changed rows sent")
def _(run):
    with Game(run, "game") as game:
        start_level(game)
        game.wait(player_at(9, 9), "the player at its start")
        start = game.freeze()  # nothing is drawn until the first move: the pane stands still
        column, row, _ = game.cursor()
        stream = os.path.join(game.tmp, "stream")
        game.tmux("pipe-pane", "-O", "-t", game.name, "cat >" + shquote(stream))
        # Along row 3 inside the view, which does not scroll: columns 4 5 6 5 4 5 6 5 4 5 6 5.
        # Only the squares of that row change (and the flame on it): console rows 9 to 11.
        moves = "Right Right Right Left Left Right Right Left Left Right Right Left".split()
        for key in moves:
            game.keys(key)
            screen = game.capture()
            walls = all(blank(c) and c.bg == GREY for c in screen.rows[0][:24])
            players = sum(glyph_at(screen, 3 * c, 9) in PLAYER_FRAMES for c in range(1, 7))
            check(walls and players == 1, "a frame during the moves is not whole:\n"
                  + screen.dump())
        screen = game.wait(player_at(15, 9), "the player at column 5 after the moves")
        for c in (3, 4, 6):  # the squares it left show floor and the secret wall again
            cells = tile_cells(screen, c, 3)
            check(all(blank(x) for row_cells in cells for x in row_cells),
                  "tile (%d, 3) is not clean after the moves:\n%s" % (c, screen.dump()))
        # tmux hands the bytes to the pipe after it has shown them; the pipe is closed once
        # they, followed from the screen before the moves, give the screen the pane shows.
        seen = {}

        def caught_up():
            try:
                with open(stream, "rb") as f:
                    seen["sent"] = f.read()
            except FileNotFoundError:
                return False
            seen["replay"] = Replay(ROWS, COLUMNS, start.lines(), row, column)
            seen["replay"].feed(seen["sent"])
            return seen["replay"].lines() == game.capture().lines()
        try:
            run.poll(caught_up, "the bytes of the moves in the pipe", 10)
            behind = None
        except Interrupted:
            raise
        except Failure as failure:
            if "replay" not in seen:
                raise
            behind = failure
        game.tmux("pipe-pane", "-t", game.name)
        sent, replay = seen["sent"], seen["replay"]
        touched, unknown = replay.touched, replay.unknown
        check(9 in touched, "the moves reached the terminal as nothing: %r" % sent[:200])
        check(not unknown, "the moves sent sequences this test cannot follow: %r" % unknown[:5])
        check(touched <= {9, 10, 11},
              "the moves wrote or erased rows %s, not only rows 9 to 11 (a blank frame or a "
              "repaint)" % sorted(touched))
        check(len(sent) <= 1024 * len(moves),
              "%d moves sent %d bytes, more than 1 KB a move" % (len(moves), len(sent)))
        check(behind is None, "the bytes sent, followed from the screen before the moves, give\n"
              + "\n".join("%4d |%s" % (r, line) for r, line in enumerate(replay.lines()))
              + "\nand not what the pane shows:\n" + game.last.dump())
