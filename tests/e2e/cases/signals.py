"""Signals, suspend and resize: every way the game is stopped from outside leaves the terminal
whole; Ctrl-Z and fg, a too-small terminal and back."""

import os
import signal
import time

from game import Game, hp_of, level_drawn, start_level
from harness import case, check
from harness.labyrinth import HINT, PROMPT

def signal_case(signal_name, number, how, when="during play"):
    def run_case(run):
        with Game(run, "game") as game:
            if when == "during play":
                start_level(game)
            elif when == "at the prompt":
                game.wait_text(0, 0, PROMPT)
            elif when == "on the level screen":
                game.wait_text(0, 0, PROMPT)
                game.keys("Enter")
                game.wait_text(10, 29, "Level 1")
            if how == "kill":
                os.kill(game.pid(), number)
            else:
                game.keys(how)
            rc = game.exit_status()
            check(rc == 128 + number, "exit status %d after %s, not %d"
                  % (rc, signal_name, 128 + number))
            game.check_restored(signal_name)
    return run_case


# Ctrl-\ is a turn like any key, not SIGQUIT; SIGQUIT comes by kill. Every signal whose default
# action ends the process restores the terminal first: the usual ones, and a few that ncurses
# leaves alone (USR1, PIPE, a real-time one).
for _name, _number, _how in (("SIGINT", 2, "C-c"), ("SIGQUIT", 3, "kill"),
                             ("SIGTERM", 15, "kill"), ("SIGHUP", 1, "kill"),
                             ("SIGSEGV", 11, "kill"), ("SIGABRT", 6, "kill"),
                             ("SIGBUS", 7, "kill"), ("SIGFPE", 8, "kill"),
                             ("SIGUSR1", 10, "kill"), ("SIGPIPE", 13, "kill"),
                             ("SIGRTMIN+1", signal.SIGRTMIN + 1, "kill")):
    _by = "Ctrl-%s" % _how[2:].upper() if _how != "kill" else "kill -%s" % _name[3:]
    case("%s (%s) during play: status %d, terminal restored" % (_name, _by, 128 + _number))(
        signal_case(_name, _number, _how))
case("SIGINT (Ctrl-C) at the prompt: status 130, terminal restored")(
    signal_case("SIGINT", 2, "C-c", "at the prompt"))
case("SIGTERM on the level screen: status 143, terminal restored")(
    signal_case("SIGTERM", 15, "kill", "on the level screen"))


@case("Ctrl-Z suspends with the terminal restored, fg redraws the whole screen")
def _(run):
    with Game(run, "game") as game:
        start_level(game)
        before = game.freeze()
        game.keys("C-z")
        game.wait_file("stopped", "the game to be suspended", empty=True)
        with open("/proc/%d/stat" % game.pid()) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        check(state == "T", "the game is in state %s, not stopped" % state)
        flags = game.file("stty-stopped").split()
        check("echo" in flags and "icanon" in flags,
              "while suspended stty -a lacks echo or icanon")
        game.wait_display("#{cursor_flag},#{alternate_on}", "1,0",
                          "the cursor shown and the alternate screen left while suspended")
        game.wait(lambda s: s.line(1) == "", "the level gone while suspended")
        game.type("fg")  # the wrapper resumes the game on a line
        game.keys("Enter")
        game.wait(lambda s: s.rows == before.rows, "the whole level again after fg")
        game.wait_display("#{cursor_flag}", "0", "the cursor hidden after fg")
        game.keys("Space")  # the game goes on
        game.wait(level_drawn, "a turn after fg")
        game.keys("C-c")
        rc = game.exit_status()
        check(rc == 130, "exit status %d after Ctrl-C, not 130" % rc)
        game.check_restored("Ctrl-Z, fg and Ctrl-C")


def hint_shown(width, height):
    """The hint alone on the screen, centred in a terminal of width x height."""
    def shown(screen):
        rows = [r for r in range(len(screen.rows)) if screen.line(r)]
        if len(rows) != 1 or screen.line(rows[0]).strip() != HINT:
            return False
        column = len(screen.line(rows[0])) - len(HINT)
        return abs(rows[0] - height // 2) <= 1 and abs(column - (width - len(HINT)) / 2) <= 1
    return shown


# Too small by both sizes, by one column, by one row.
SMALL = ((60, 20), (79, 25), (80, 24))


def resize_case(width, height):
    def run_case(run):
        with Game(run, "game") as game:
            start_level(game)
            before = game.freeze()
            game.resize(width, height)
            game.wait(hint_shown(width, height), "the centred hint at %d x %d" % (width, height))
            game.resize(80, 25)
            game.wait(lambda s: s.rows == before.rows, "the level redrawn at 80 x 25", 5)
    return run_case


def no_turn_case(width, height):
    def run_case(run):
        with Game(run, "game") as game:
            start_level(game)
            game.keys("Left")  # onto the flame: 5 hit points a turn, a timed turn every second
            game.wait(lambda s: hp_of(s) is not None and hp_of(s) < 100, "a burn")
            # Timed turns may come between the last look at the level and the hint, and after
            # the level is back; at most one a second, and one more. Turns while the hint shows
            # would take 5 hit points for each second of it.
            hp = hp_of(game.capture())
            looked = time.monotonic()
            game.resize(width, height)
            game.wait(hint_shown(width, height), "the hint at %d x %d" % (width, height))
            shown = time.monotonic()
            time.sleep(4)  # the stretch in which no turn may come
            hidden = time.monotonic()
            game.resize(80, 25)
            screen = game.wait(level_drawn, "the level again", 5)
            back = time.monotonic()
            outside = int(shown - looked) + 1 + int(back - hidden) + 1
            check(hp - hp_of(screen) <= 5 * outside,
                  "hit points went from %d to %d while the hint showed for %.1f s (%d turns "
                  "allowed outside it)" % (hp, hp_of(screen), hidden - shown, outside))
            game.wait(lambda s: hp_of(s) is not None and hp_of(s) < hp_of(screen),
                      "the flame to burn on", 5)
    return run_case


for _width, _height in SMALL:
    case("resize to %d x %d shows the hint, back to 80 x 25 redraws at once"
         % (_width, _height))(resize_case(_width, _height))
for _width, _height in SMALL:
    case("at %d x %d no turn is taken while the hint shows; the game goes on after"
         % (_width, _height))(no_turn_case(_width, _height))
