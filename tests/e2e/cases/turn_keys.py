"""Keys at the edges of the turn rules: a banner's pause waits for a key pressed after it began,
Ctrl-S, Ctrl-Q, Ctrl-\\ and Ctrl-V are turns like any key of code 100 or less, and keys typed
while the terminal is too small are kept."""

import time

from game import TURN_SPAN, Game, hp_of, leave_banner, player_at, start_level, wait_banner
from harness import case, check
from harness.labyrinth import GAME_OVER


def burn_held(game):
    """Steps onto the flame left of the start square and holds the game there with z (a key
    above 100), so that only the keys the case presses make turns. Returns the hit points."""
    start_level(game)
    game.keys("Left", "z")
    return hp_of(game.wait(lambda s: hp_of(s) == 95, "the first burn, at 95 hit points"))


def turn_then_hold(game, key, hp):
    """One turn for key, then held again; returns the hit points after it."""
    game.keys(key, "z")
    screen = game.wait(lambda s: s.line(0) == GAME_OVER[0] or hp_of(s) == hp - 5,
                       "a turn for %s: %d hit points" % (key, hp - 5))
    return hp_of(screen)


@case("F1 that ends the game: the GAME OVER banner waits for a key pressed after it")
def _(run):
    with Game(run, "game") as game:
        hp = burn_held(game)
        while hp > 5:
            hp = turn_then_hold(game, "Space", hp)
        # F1 comes as 0 and 59: the 0 makes the last turn; the 59 must not answer the pause.
        game.keys("F1")
        wait_banner(game, GAME_OVER, "GAME OVER")
        time.sleep(TURN_SPAN)  # what must not happen: the banner ending by itself
        check(game.file("rc") is None, "the banner ended without a key pressed for it")
        leave_banner(game, "Enter", "GAME OVER")


@case("Ctrl-S, Ctrl-Q, Ctrl-\\ and Ctrl-V each make a turn; stty comes back as it was")
def _(run):
    with Game(run, "game") as game:
        hp = burn_held(game)
        for key in ("C-s", "C-q", "C-\\", "C-v", "C-s"):
            hp = turn_then_hold(game, key, hp)
        check(game.file("rc") is None, "the game ended on a control key")
        game.keys("C-c")
        rc = game.exit_status()
        check(rc == 130, "exit status %d after Ctrl-C, not 130" % rc)
        game.check_restored("Ctrl-C")
        flags = game.file("stty").split()
        for flag in ("ixon", "isig", "iexten"):
            check(flag in flags, "after the game stty -a lacks %s: %s" % (flag, " ".join(flags)))
        check("quit = ^\\;" in game.file("stty"), "after the game Ctrl-\\ is no longer quit")


@case("a key typed while the terminal is too small makes its turn once it is big again")
def _(run):
    with Game(run, "game") as game:
        start_level(game)
        game.freeze()
        game.wait(player_at(9, 9), "the player on its start square")
        game.resize(60, 20)
        game.wait(lambda s: "80 x 25" in "\n".join(s.lines()), "the size hint")
        game.keys("Right")
        time.sleep(TURN_SPAN)  # the key waits while the hint shows
        check("80 x 25" in "\n".join(game.capture().lines()), "the hint went away by itself")
        game.resize(80, 25)
        game.wait(player_at(12, 9), "the player one square right, moved by the key")
