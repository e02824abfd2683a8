"""Keys and bursts: a burst of moves reaches the terminal as whole frames that write only on the
rows that changed."""

import os
import time

from game import Game, blank, glyph_at, player_at, start_level, tile_cells
from harness import case, check, rows_touched, shquote
from harness.labyrinth import COLUMNS, GREY, PLAYER_FRAMES, ROWS


@case("a burst of moves: no blank frame, only the changed rows sent")
def _(run):
    with Game(run, "game") as game:
        start_level(game)
        game.wait(player_at(9, 9), "the player at its start")
        game.freeze()  # nothing is drawn until the first move, so the cursor stands still
        column, row = map(int, game.display("#{cursor_x},#{cursor_y}").split(","))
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
        time.sleep(0.2)
        game.tmux("pipe-pane", "-t", game.name)
        with open(stream, "rb") as f:
            sent = f.read()
        touched, unknown = rows_touched(sent, ROWS, COLUMNS, row, column)
        check(9 in touched, "the moves reached the terminal as nothing: %r" % sent[:200])
        check(not unknown, "the moves sent sequences this test cannot follow: %r" % unknown[:5])
        check(touched <= {9, 10, 11},
              "the moves wrote or erased rows %s, not only rows 9 to 11 (a blank frame or a "
              "repaint)" % sorted(touched))
        check(len(sent) <= 1024 * len(moves),
              "%d moves sent %d bytes, more than 1 KB a move" % (len(moves), len(sent)))
