"""The level checker at a terminal, as an author runs it: a caption and a file name that carry
terminal controls leave the pane's title, clipboard and bell untouched and show as escapes, and
--show wraps its prose to the pane's width and colours the map."""

import os

from game import BIN
from harness import Pane, case, check, shquote

CHECKER = os.path.join(os.path.dirname(BIN), "labyrinth-check")
HOSTILE = (b"\x1b]2;PWNED\x07\x1b]52;c;TEVBS0VE\x07\x07\x9b2J\xc2\x9b0m\xe2\x80\xae"
           b"reversed" + b"c" * 40)
NAME = b"\x1b]2;NAMED\x07.txt"


@case("labyrinth-check: hostile caption and file name inert, --show wrapped to the pane")
def _(run):
    folder = run.folder("checker")
    level = b"4\n3\n000000400000\n0 0\n" + HOSTILE + b"\n"
    with open(os.path.join(folder.encode(), NAME), "wb") as f:
        f.write(level)
    with open(os.path.join(folder, "initialator.txt"), "wb") as f:
        f.write(b"1\n" + NAME + b"\n")
    shown = os.path.join(folder.encode(), NAME).decode("utf-8", "surrogateescape")
    command = "%s --show %s; %s %s; sleep 30" % (
        shquote(CHECKER), shquote(shown), shquote(CHECKER), shquote(folder))
    with Pane(run, command, 60, 100, name=run.unique("checker")) as pane:
        title = pane.display("#{pane_title}")
        screen = pane.wait(lambda s: "note: level 1: best path" in "".join(s.lines()),
                           "both runs of the checker to finish", 10)
        lines = screen.lines()
        text = "\n".join(lines)
        state = pane.display("#{pane_title}|#{window_bell_flag}")
        check(state == title + "|0", "title and bell are %s (title was %s)" % (state, title))
        buffers = run.tmux("list-buffers", "-F", "#{buffer_sample}", check_rc=False)
        check("LEAKED" not in buffers, "the caption wrote the clipboard")
        for escape in ("\\x1B]2;PWNED\\x07", "\\x9B2J", "\\u009B0m", "\\u202Ereversed",
                       "/\\x1B]2;NAMED\\x07.txt':4:1:"):
            check(escape in "".join(lines), "%r is not on the screen:\n%s" % (escape, text))
        # The prose is wrapped to the pane at a blank, its next line indented (the terminal's
        # own wrap would cut mid-word and indent nothing).
        check("best path for a player arriving with 100 hit points: 3" in lines and
              "  steps, 0 on flames, 0 medkits, 100 hit points left" in lines,
              "the best path line is not wrapped at 60 columns:\n" + text)
