"""Start-up and endings: the prompt, the start form, passwords, a missing level list, no
terminal; death by flames and the win, each with the terminal restored."""

import os
import subprocess

from game import (BIN, FIXTURES, Game, check_start_form, check_yellow, hp_of, leave_banner,
                  level_drawn, start_level, wait_banner)
from harness import case, check
from harness.labyrinth import GAME_OVER, PAUSE, PROMPT, ROWS, YOU_WIN

@case("prompt at row 0 in yellow, cursor after it")
def _(run):
    with Game(run, "game") as game:
        screen = game.wait_text(0, 0, PROMPT)
        check(screen.lines() == [PROMPT.rstrip()] + [""] * (ROWS - 1),
              "the prompt screen holds more than the prompt:\n" + screen.dump())
        check_yellow(screen, [0])
        game.wait_display("#{cursor_x},#{cursor_y},#{cursor_flag}", "%d,0,1" % len(PROMPT),
                          "the cursor shown after the prompt (column, row, shown)")
        game.type("wr")
        game.wait_text(0, len(PROMPT), "wr")
        game.wait_display("#{cursor_x}", str(len(PROMPT) + 2), "the cursor after the typed text")


@case("Enter starts level 1: the start form, then the level")
def _(run):
    with Game(run, "game") as game:
        game.wait_text(0, 0, PROMPT)
        game.keys("Enter")
        screen = game.wait_text(10, 29, "Level 1")
        check_start_form(screen, 1, "A room of every tile")
        check_yellow(screen, range(ROWS))
        game.wait_display("#{cursor_flag}", "0", "the cursor hidden on the level screen")
        screen = game.wait(level_drawn, "the first turn", 8)
        check(hp_of(screen) == 100, "the first turn shows %s hit points" % hp_of(screen))


@case("passwords: opal starts level 2, wren level 3, line editing")
def _(run):
    for typed, number, caption in (("opal", 2, "The hall of the second level"),
                                   ("wren", 3, "One step to the last exit"),
                                   ("Opal", 1, "A room of every tile")):
        with Game(run, "game") as game:
            game.wait_text(0, 0, PROMPT)
            game.type(typed)
            game.keys("Enter")
            check_start_form(game.wait_text(10, 29, "Level "), number, caption)
    # Backspace in the real terminal edits the line: "opax", Backspace, "l" is "opal".
    with Game(run, "game") as game:
        game.wait_text(0, 0, PROMPT)
        game.type("opax")
        game.wait_text(0, len(PROMPT), "opax")
        game.keys("BSpace")
        game.wait(lambda s: s.line(0) == PROMPT + "opa", "the x rubbed out")
        game.type("l")
        game.keys("Enter")
        check_start_form(game.wait_text(10, 29, "Level "), 2, "The hall of the second level")


@case("missing level list: message, pause, exit code 1, note on stderr")
def _(run):
    with Game(run, None) as game:
        screen = game.wait_text(2, 0, PAUSE.rstrip())
        check(screen.lines() == ["", "File didn't open", PAUSE.rstrip()] + [""] * (ROWS - 3),
              "the missing level list shows:\n" + screen.dump())
        check(game.file("rc") is None, "the game ended before a key was pressed")
        game.keys("q")
        rc = game.exit_status()
        check(rc == 1, "exit code %d, not 1" % rc)
        game.check_restored("the missing level list")
        note = game.file("stderr")
        check("initialator.txt" in note and os.path.realpath(game.dir) in note,
              "standard error does not name the file and the folder: %r" % note)


@case("death by flames: GAME OVER, exit code 0, terminal restored")
def _(run):
    with Game(run, "game") as game:
        start_level(game)
        game.keys("Left")  # onto the flame left of the start square
        game.wait(lambda s: hp_of(s) is not None and hp_of(s) < 100, "the first burn")
        # Spaces make turns without a move; each costs 5 more. One at a time, so that none is
        # left over for the banner's pause: each is sent once the last turn is seen, which is a
        # whole second before a timed turn could come instead of it.
        for _ in range(30):
            screen = game.capture()
            if screen.line(0) == GAME_OVER[0]:
                break
            before = hp_of(screen)
            game.keys("Space")
            game.wait(lambda s: s.line(0) == GAME_OVER[0] or hp_of(s) != before,
                      "a turn on the flame")
        screen = wait_banner(game, GAME_OVER, "GAME OVER")
        check_yellow(screen, range(8))
        check(game.file("rc") is None, "the game ended before a key was pressed")
        leave_banner(game, "Enter", "GAME OVER")


@case("win by password wren: YOU WIN, exit code 0, terminal restored")
def _(run):
    with Game(run, "game") as game:
        start_level(game, "wren")
        game.keys("Right")  # onto the exit
        screen = wait_banner(game, YOU_WIN, "YOU WIN")
        check_yellow(screen, range(8))
        check(game.file("rc") is None, "the game ended before a key was pressed")
        leave_banner(game, "Space", "YOU WIN")


def not_a_terminal(run):
    result = subprocess.run([BIN], cwd=os.path.join(FIXTURES, "game"), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=run.seconds(10))
    check(result.returncode == 1, "exit code %d without a terminal, not 1" % result.returncode)
    check(result.stdout == b"", "it wrote %r to standard output" % result.stdout[:80])
    check(b"terminal" in result.stderr, "standard error says %r" % result.stderr)


case("without a terminal: a message on stderr, exit code 1")(not_a_terminal)
