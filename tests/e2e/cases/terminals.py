"""Terminals at the edges: one the game cannot draw on is refused untouched, and the size hint
fits whatever size the terminal has."""

from game import Game, level_drawn, start_level
from harness import case, check


for _term, _why in (("dumb", "cannot move the cursor"), ("glasstty", "cannot move the cursor"),
                    ("lpr", "is a hard-copy terminal")):
    @case("TERM=%s: refused with one line on stderr, exit code 1, terminal untouched" % _term)
    def _(run, term=_term, why=_why):
        with Game(run, "game", term=term) as game:
            rc = game.exit_status()
            check(rc == 1, "exit code %d under TERM=%s, not 1" % (rc, term))
            note = game.file("stderr")
            check(note.count("\n") == 1 and why in note and "TERM=%s" % term in note,
                  "standard error under TERM=%s is not one line saying it %s: %r"
                  % (term, why, note))
            screen = game.wait(lambda s: s.line(0) == "[exit 1]", "the wrapper's [exit 1]")
            check(screen.lines()[1:] == [""] * (len(screen.lines()) - 1),
                  "the game wrote to a terminal it refused:\n" + screen.dump())
            game.check_restored("TERM=%s" % term)


# The hint at each size: the rows of the pane, the whole sentence down to 20 x 5, then the size
# alone, then nothing.
HINTS = [
    (20, 5, ["", "  Please make the", " terminal at least", "      80 x 25", ""]),
    (16, 3, ["Please make the", "  terminal at", " least 80 x 25"]),
    (12, 3, ["", "  80 x 25", ""]),
    (6, 3, ["", "", ""]),
]


@case("the size hint at 20 x 5, 16 x 3, 12 x 3 and 6 x 3, then the level again at 80 x 25")
def _(run):
    with Game(run, "game") as game:
        start_level(game)
        before = game.freeze()
        for width, height, lines in HINTS:
            game.resize(width, height)
            game.wait(lambda s, lines=lines: s.lines()[:len(lines)] == lines,
                      "the hint at %d x %d: %r" % (width, height, lines))
        game.resize(80, 25)
        screen = game.wait(lambda s: s.rows == before.rows, "the level redrawn at 80 x 25")
        check(level_drawn(screen), "no level after the hint")
