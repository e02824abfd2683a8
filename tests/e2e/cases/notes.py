"""What the game writes to standard error after its screen has gone: a folder's name in it that
holds terminal controls is printed inert."""

import os

from game import Game
from harness import case, check
from harness.labyrinth import PAUSE

# A title change, as a folder name: ESC ] 0 ; ... BEL, then a C1 CSI in UTF-8.
HOSTILE = b"lab\x1b]0;pwned\x07\xc2\x9bx"


def hostile_folder(folder):
    """Runs the game, through the folder's own name, in a folder named HOSTILE."""
    real = os.path.join(os.fsencode(os.path.dirname(folder)), HOSTILE)
    os.rmdir(folder)
    os.mkdir(real)
    os.symlink(real, folder)


@case("missing level list in a folder named with terminal controls: the note on stderr inert")
def _(run):
    with Game(run, None, setup=hostile_folder) as game:
        game.wait_text(2, 0, PAUSE.rstrip())
        game.keys("q")
        rc = game.exit_status()
        check(rc == 1, "exit code %d, not 1" % rc)
        with open(os.path.join(game.out, "stderr"), "rb") as f:
            note = f.read()
        check(b"initialator.txt" in note and b"lab?]0;pwned???x" in note,
              "standard error does not name the folder with its controls as '?': %r" % note)
        controls = [b for b in note if (b < 0x20 and b != 0x0a) or 0x7f <= b < 0xa0]
        check(not controls, "standard error holds raw control bytes: %r" % note)
