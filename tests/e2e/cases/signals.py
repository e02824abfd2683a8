"""Signals, suspend and resize: every way the game is stopped from outside leaves the terminal
whole; Ctrl-Z and fg, a too-small terminal and back."""

import os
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


for _name, _number, _how in (("SIGINT", 2, "C-c"), ("SIGQUIT", 3, "C-\\"),
                             ("SIGTERM", 15, "kill"), ("SIGHUP", 1, "kill"),
                             ("SIGSEGV", 11, "kill"), ("SIGABRT", 6, "kill"),
                             ("SIGBUS", 7, "kill"), ("SIGFPE", 8, "kill")):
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
        check(game.display("#{cursor_flag},#{alternate_on}") == "1,0",
              "while suspended the cursor is hidden or the alternate screen is on")
        check(game.capture().line(1) == "", "the level still shows while suspended")
        game.type("fg")  # the wrapper resumes the game on a line
        game.keys("Enter")
        game.wait(lambda s: s.rows == before.rows, "the whole level again after fg")
        check(game.display("#{cursor_flag}") == "0", "the cursor shows after fg")
        game.keys("Space")  # the game goes on
        game.wait(level_drawn, "a turn after fg")
        game.keys("C-c")
        rc = game.exit_status()
        check(rc == 130, "exit status %d after Ctrl-C, not 130" % rc)
        game.check_restored("Ctrl-Z, fg and Ctrl-C")


def hint_shown(screen):
    rows = [r for r in range(len(screen.rows)) if screen.line(r)]
    if len(rows) != 1 or screen.line(rows[0]).strip() != HINT:
        return False
    column = len(screen.line(rows[0])) - len(HINT)
    return abs(rows[0] - 10) <= 1 and abs(column - (60 - len(HINT)) / 2) <= 1


@case("resize to 60 x 20 shows the hint, back to 80 x 25 redraws at once")
def _(run):
    with Game(run, "game") as game:
        start_level(game)
        before = game.freeze()
        game.resize(60, 20)
        game.wait(hint_shown, "the centred hint at 60 x 20")
        game.resize(80, 25)
        game.wait(lambda s: s.rows == before.rows, "the level redrawn at 80 x 25", 5)


@case("while the hint shows no turn is taken; the game goes on after")
def _(run):
    with Game(run, "game") as game:
        start_level(game)
        game.keys("Left")  # onto the flame: 5 hit points a turn, a timed turn every second
        hp = hp_of(game.wait(lambda s: hp_of(s) is not None and hp_of(s) < 100, "a burn"))
        game.resize(60, 20)
        game.wait(hint_shown, "the hint")
        time.sleep(4)
        game.resize(80, 25)
        screen = game.wait(level_drawn, "the level again", 5)
        # A timed turn may come between the burn and the resize, and one right after the redraw;
        # turns during the 4 s of the hint would have taken 20 more.
        check(hp_of(screen) >= hp - 10,
              "hit points went from %d to %d while the hint showed" % (hp, hp_of(screen)))
        game.wait(lambda s: hp_of(s) is not None and hp_of(s) < hp_of(screen),
                  "the flame to burn on", 5)
