"""Hostile text: captions holding escape sequences, control codes and bytes that are not UTF-8
are drawn as visible stand-ins; the pane's title, paste buffers and bell stay untouched."""

from game import (Game, check_completion_form, check_start_form, check_yellow, glyph_at,
                  level_drawn, player_at)
from harness import Pane, case, check
from harness.labyrinth import EXIT_GLYPH, GREY, PROMPT


@case("harness control: raw title, clipboard and bell reach tmux")
def _(run):
    # The hostile-text case below relies on these; if tmux ignored them, that case would prove
    # nothing.
    pane = Pane(run, "printf 'x\\033]2;RAWTITLE\\007\\033]52;c;Q09OVFJPTA==\\007\\007'; "
                     "sleep 30", 80, 25, name=run.unique("control"))
    with pane:
        seen = []

        def look():
            state = pane.display("#{pane_title}|#{window_bell_flag}")
            buffers = run.tmux("list-buffers", "-F", "#{buffer_name}:#{buffer_sample}")
            seen[:] = [state.strip(), buffers]
            return state.strip() == "RAWTITLE|1" and "CONTROL" in buffers

        run.poll(look, "tmux to take a raw title, clipboard write and bell", 5,
                 lambda: "it shows %s, buffers %r" % tuple(seen))
        for line in seen[1].splitlines():
            if "CONTROL" in line:
                run.tmux("delete-buffer", "-b", line.split(":", 1)[0])


HOSTILE = [
    # title.txt: an OSC title, an OSC 52 clipboard write, clear screen, blink.
    "<␛]2;PWNED␇|␛]52;c;TEVBS0VE␇|␛[2J|␛[5m>",
    # controls.txt: C1 CSI, OSC and ST as single bytes, C1 CSI in UTF-8, DEL, BEL, CR,
    # backspace, reset, leaving the alternate screen.
    "<\ufffd2J|\ufffd0;C1\ufffd|\ufffd|␡|␇|␍|␈|␛c|␛[?1049l>",
    # bytes.txt: stray bytes that are not UTF-8 show as their Latin-1 characters.
    "<ÿ|Ã|â\ufffd|À¯|í\ufffd|café>",
]


@case("hostile captions are drawn inert: stand-ins, title and clipboard untouched")
def _(run):
    with Game(run, "hostile") as game:
        def untouched(when):
            state = game.display("#{pane_title}|#{window_bell_flag}|#{alternate_on}")
            check(state == game.title + "|0|1",
                  "%s: title, bell, alternate screen are %s (title was %s)"
                  % (when, state, game.title))
            buffers = run.tmux("list-buffers", "-F", "#{buffer_sample}")
            check("LEAKED" not in buffers, "%s: the caption wrote the clipboard" % when)

        game.wait_text(0, 0, PROMPT)
        game.keys("Enter")
        check_start_form(game.wait_text(10, 29, "Level 1"), 1, HOSTILE[0])
        untouched("level 1")
        for number, password in ((2, "opal"), (3, "wren")):
            game.wait(level_drawn, "level %d drawn" % (number - 1), 8)
            game.keys("Right")  # onto the exit
            screen = game.wait_text(8, 22, "Way to go!")
            check_completion_form(screen, password, number, HOSTILE[number - 1])
            check_yellow(screen, [14])
            untouched("level %d" % number)
        game.wait(level_drawn, "level 3 drawn", 8)
        screen = game.wait(player_at(9, 9), "the player on level 3")
        check(all(c.bg == GREY for c in screen.rows[0][:24]) and glyph_at(screen, 12, 9) == EXIT_GLYPH,
              "level 3 is not drawn whole:\n" + screen.dump())
