"""Colours: every tile, the hidden player and the hit-point line under 256, 16 and 8 colours."""

import subprocess

from game import Game, blank, glyph_at, player_at, start_level, tile_cells
from harness import Failure, case, check
from harness.labyrinth import (BLACK, BRIGHT_BLUE, BRIGHT_RED, BRIGHT_WHITE, COLUMNS, DARK_GREY,
                               EXIT_GLYPH, FLAME_FRAMES, GREY, PLAYER_FRAMES, RED, ROWS, YELLOW)

# The room of level 1, 8 x 5 tiles, the player at column 3, row 3; tile (c, r) is drawn at
# console column 3c, row 3r:
#   11111111
#   10060041    medkit (3, 1), exit (6, 1)
#   10000001
#   10203001    flame (2, 3), player (3, 3), secret wall (4, 3)
#   11111111
ROOM = ["11111111", "10060041", "10000001", "10203001", "11111111"]


def check_room_colours(screen, nearest, hidden_at=None):
    """Every tile of the room in its colours; nearest maps a 16-colour number to the one the
    terminal can show."""
    def expect(cells, what, bg, fg=None, glyphs=None):
        text = ["".join(c.ch for c in row) for row in cells]
        if glyphs is not None:
            check(text in glyphs, "%s shows %r" % (what, text))
        for row in cells:
            for cell in row:
                check(cell.bg == nearest(bg), "%s: %r, background not %d" % (what, cell, nearest(bg)))
                if glyphs is None:
                    check(blank(cell), "%s: %r is not blank" % (what, cell))
                elif not blank(cell):
                    check(cell.fg == nearest(fg), "%s: %r, foreground not %d"
                          % (what, cell, nearest(fg)))
                check("blink" not in cell.attrs, "%s: %r blinks" % (what, cell))

    for r, line in enumerate(ROOM):
        for c, code in enumerate(line):
            cells = tile_cells(screen, c, r)
            where = "tile (%d, %d)" % (c, r)
            if (c, r) == (3, 3) and hidden_at is None:
                expect(cells, "the player " + where, BLACK, YELLOW, PLAYER_FRAMES)
            elif (c, r) == hidden_at:
                expect(cells, "the hidden player " + where, GREY, DARK_GREY, PLAYER_FRAMES)
            elif code in "13":
                expect(cells, "wall " + where, GREY)
            elif code == "0":
                expect(cells, "floor " + where, BLACK)
            elif code == "2":
                expect(cells, "flame " + where, BLACK, BRIGHT_RED, FLAME_FRAMES)
            elif code == "4":
                expect(cells, "exit " + where, BLACK, BRIGHT_BLUE, [EXIT_GLYPH])
            elif code == "6":
                for j, pattern in enumerate(([BRIGHT_WHITE, RED, BRIGHT_WHITE], [RED] * 3,
                                             [BRIGHT_WHITE, RED, BRIGHT_WHITE])):
                    for i, colour in enumerate(pattern):
                        expect([[cells[j][i]]], "medkit %s cell (%d, %d)" % (where, i, j), colour)
    hp = [screen.cell(40 + i, 5) for i in range(7)]
    check("".join(c.ch for c in hp) == "HP: 100" and
          all(c.bg == nearest(BLACK) and (blank(c) or c.fg == nearest(YELLOW)) for c in hp),
          "the hit-point line is not HP: 100 in yellow: %r" % hp)
    for r in range(ROWS):
        for c in range(COLUMNS):
            cell = screen.cell(c, r)
            check("blink" not in cell.attrs, "column %d, row %d blinks: %r" % (c, r, cell))
            if (c >= 24 or r >= 15) and not (r == 5 and 40 <= c < 47):
                check(blank(cell), "column %d, row %d outside the room shows %r" % (c, r, cell))


def colour_case(term, nearest):
    def run_case(run):
        if subprocess.run(["infocmp", term], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode != 0:
            raise Failure("no terminfo entry for %s (Debian: ncurses-term)" % term)
        with Game(run, "game", term=term, viewer=True) as game:
            start_level(game)
            check_room_colours(game.wait(player_at(9, 9), "the player at its start"), nearest)
            game.keys("Right")  # onto the secret wall: hidden
            screen = game.wait(lambda s: glyph_at(s, 12, 9) in PLAYER_FRAMES, "the step right")
            check_room_colours(screen, nearest, hidden_at=(4, 3))
    return run_case


for _term in ("tmux-256color", "xterm-256color", "xterm-16color"):
    case("colours under TERM=%s" % _term)(colour_case(_term, lambda colour: colour))
# Eight colours: the nearest normal colour for a bright one, and never blinking.
case("colours under TERM=xterm (8 colours), no blink")(colour_case("xterm", lambda colour: colour & 7))


@case("NO_COLOR: monochrome, every tile apart by reverse video and its characters")
def no_colour(run):
    with Game(run, "game", term="xterm-256color", viewer=True, variable="NO_COLOR=1") as game:
        start_level(game)
        screen = game.wait(player_at(9, 9), "the player at its start")
        for r in range(ROWS):
            for c in range(COLUMNS):
                cell = screen.cell(c, r)
                check(cell.fg is None and cell.bg is None,
                      "column %d, row %d has a colour under NO_COLOR: %r" % (c, r, cell))
        def reverse(c, r):
            return all("reverse" in cell.attrs for row in tile_cells(screen, c, r) for cell in row)
        check(reverse(0, 0) and reverse(4, 3), "walls and secret walls are not in reverse video")
        check(not reverse(1, 1), "floor is in reverse video")
        check(["".join(x.ch for x in row) for row in tile_cells(screen, 6, 1)] == EXIT_GLYPH,
              "the exit lost its glyph")
        medkit = tile_cells(screen, 3, 1)
        check("reverse" in medkit[0][0].attrs, "the medkit's white is not in reverse video")
