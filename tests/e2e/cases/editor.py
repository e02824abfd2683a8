"""The level editor, labyrinth-edit, in a real terminal: a level made from nothing, painted,
saved, play-tested in the game to its exit, and the file on disk played by the game itself."""

import os
import subprocess

from game import BIN, WRAPPER, Game, level_drawn, start_level
from harness import Pane, case, check, shquote
from harness.labyrinth import COLUMNS, PAUSE, PROMPT, ROWS

EDITOR = os.path.join(os.path.dirname(BIN), "labyrinth-edit")


class Program(Game):
    """A program through the game's wrapper (its exit status and the terminal it leaves) in a
    scratch folder holding the given files; with a file name, labyrinth-edit on it with the game
    beside it for play-tests, otherwise the game."""

    def __init__(self, run, files, edit=None, tmpdir=None):
        self.viewer = None
        self.tmp = run.folder("case")
        self.dir = os.path.join(self.tmp, "game")
        self.out = os.path.join(self.tmp, "out")
        os.mkdir(self.out)
        os.mkdir(self.dir)
        for name, content in files.items():
            with open(os.path.join(self.dir, name), "wb") as f:
                f.write(content)
        program = BIN
        if edit:
            program = os.path.join(self.tmp, "edit.sh")
            with open(program, "w") as f:
                f.write("#!/bin/sh\n%sLABYRINTH_GAME=%s exec %s %s\n"
                        % ("TMPDIR=%s " % shquote(tmpdir) if tmpdir else "", shquote(BIN),
                           shquote(EDITOR), shquote(edit)))
            os.chmod(program, 0o755)
        command = " ".join(shquote(a) for a in [WRAPPER, self.out, self.dir, program, ""])
        Pane.__init__(self, run, command, COLUMNS, ROWS, name=run.unique("case"))

    def read(self, name):
        """A file of the scratch folder, as bytes."""
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()


# A folder of two levels: a.txt with two flames on its way, b.txt without an exit.
LIST_FILES = {"initialator.txt": b"2\na.txt\nb.txt\n", "a.txt": b"5\n1\n02240\n0 0\nA\n",
              "b.txt": b"3\n1\n000\n0 0\nB\n"}


def recovery_of(program, name):
    """The one recovery file of name that an ended editor left (NAME.recovery-PID), as its file
    name and bytes."""
    found = [f for f in os.listdir(program.dir) if f.startswith(name + ".recovery-")]
    check(len(found) == 1, "one recovery file of %s: %r" % (name, found))
    return found[0], program.read(found[0])


def row_text(screen, row):
    return screen.line(row).rstrip()


@case("editor: a new level painted, saved, play-tested to the exit, quit; the game plays the file")
def _(run):
    with Program(run, {}, edit="new.txt") as editor:
        editor.wait(lambda s: s.line(0).startswith("new.txt *  16 x 8"), "the new level")
        check(row_text(editor.capture(), 2) == "#S.............#", "the start in the room")
        # A room of 6 x 3 kept from the top left, then a way over two flames to an exit.
        editor.keys("r", "BSpace", "BSpace", "BSpace", "BSpace", "BSpace")
        editor.type("6 3")
        editor.keys("Enter")
        editor.wait(lambda s: s.line(0).startswith("new.txt *  6 x 3"), "the resized level")
        editor.keys("Right", "2", "Right", "2", "Right", "4")
        screen = editor.wait(lambda s: row_text(s, 2) == "#S^^E.", "the painted way")
        editor.wait(lambda s: "best path 5 steps" in s.line(23), "the verdict for the way")
        editor.keys("C-s")  # Ctrl-S reaches the editor: the terminal's flow control is off
        editor.wait(lambda s: "saved new.txt" in s.line(24), "the save")
        path = os.path.join(editor.dir, "new.txt")
        with open(path, "rb") as f:
            saved = f.read()
        check(saved == b"6\n3\n111111102240100000\n1 1\n\n", "the file holds %r" % saved)

        # Play-test: the game in the same terminal, to its exit and its YOU WIN banner.
        editor.keys("p")
        editor.wait_text(0, 0, PROMPT)
        editor.keys("Enter")
        editor.wait(level_drawn, "the play-tested level", 12)
        editor.keys("Right", "Right", "Right")
        editor.wait(lambda s: any(PAUSE.rstrip() in s.line(r) for r in range(ROWS)),
                    "the YOU WIN banner's pause")
        editor.keys("Space")
        editor.wait(lambda s: "play-test over: the player reached the exit" in s.line(24),
                    "the editor back after the game, saying how it ended")
        check(row_text(editor.capture(), 2) == "#S^^E.", "the level as it was after play-test")
        editor.keys("q")
        check(editor.exit_status() == 0, "the editor's exit status")
        editor.check_restored("quitting the editor")

    # The game itself on the saved file.
    with Program(run, {"initialator.txt": b"1\nnew.txt\n", "new.txt": saved}) as game:
        start_level(game)
        game.keys("Right", "Right", "Right")
        game.wait(lambda s: any(PAUSE.rstrip() in s.line(r) for r in range(ROWS)),
                  "YOU WIN in the game")
        game.keys("Space")
        check(game.exit_status() == 0, "the game's exit status")


def mouse_report(button, column, row):
    """What an xterm-like terminal sends for a mouse event in the X10 encoding tmux-256color
    names (kmous=\\E[M): the button code, then column and row from 1, each plus 32."""
    return "\x1b[M" + chr(32 + button) + chr(33 + column) + chr(33 + row)


@case("editor: the mouse paints a stroke on the plan, one step to undo")
def _(run):
    with Program(run, {"level.txt": b"6\n1\n000000\n0 0\ncap\n"}, edit="level.txt") as editor:
        editor.wait(lambda s: s.line(0).startswith("level.txt  6 x 1"), "the level")
        editor.wait_display("#{mouse_any_flag}", "1", "mouse reporting on in the editor")
        editor.keys("2")  # flames, and one under the cursor
        editor.wait(lambda s: s.line(0).startswith("level.txt *"), "the flame under the cursor")
        # Press on the plan's square 2, drag over 3 and 4, release: the plan starts on row 1. One
        # report at a time, as a mouse sends them (ncurses drops reports that come in one burst).
        for report, plan in ((mouse_report(0, 2, 1), "S.^..."), (mouse_report(32, 3, 1), "S.^^.."),
                             (mouse_report(32, 4, 1), "S.^^^."), (mouse_report(3, 4, 1), None)):
            editor.type(report)
            if plan:
                editor.wait(lambda s: s.line(1).startswith(plan), "the stroke: " + plan)
        editor.keys("w")
        editor.wait(lambda s: editor.read("level.txt") == b"6\n1\n202220\n0 0\ncap\n",
                    "the painted level saved")
        editor.keys("u", "w")
        editor.wait(lambda s: editor.read("level.txt") == b"6\n1\n200000\n0 0\ncap\n",
                    "one undo takes the whole stroke back")
        editor.keys("q")
        check(editor.exit_status() == 0, "the editor's exit status")


@case("editor: a hang-up writes the unsaved level to a recovery file, offered on the next start")
def _(run):
    level = b"4\n1\n1040\n0 0\ncap\n"
    with Program(run, {"level.txt": level}, edit="level.txt") as editor:
        editor.wait(lambda s: s.line(0).startswith("level.txt  4 x 1"), "the level")
        editor.keys("Right", "2")
        editor.wait(lambda s: s.line(0).startswith("level.txt *"), "the change")
        editor.wait_display("#{mouse_any_flag}", "1", "mouse reporting on in the editor")
        os.kill(editor.pid(), 1)
        check(editor.exit_status() == 129, "the exit status after SIGHUP")
        editor.check_restored("SIGHUP")
        editor.wait_display("#{mouse_any_flag}", "0", "mouse reporting off after SIGHUP")
        check(editor.read("level.txt") == level, "the level file itself is untouched")
        written, recovered = recovery_of(editor, "level.txt")
        check(recovered == b"4\n1\n1240\n0 0\ncap\n", "the recovery file holds %r" % recovered)
        files = {"level.txt": level, written: recovered}
    with Program(run, files, edit="level.txt") as again:
        # The offer names the file: it wraps onto the row above the last.
        again.wait(lambda s: "Restore it?" in s.line(23) + s.line(24), "the offer to restore")
        again.keys("y")
        again.wait(lambda s: s.line(1).rstrip() == "S^E.", "the restored level")
        again.keys("w")
        again.wait(lambda s: "saved level.txt" in s.line(24), "the save")
        check(not os.path.exists(os.path.join(again.dir, written)),
              "the recovery file is gone once saved")
        again.keys("q")
        check(again.exit_status() == 0, "the editor's exit status")


@case("editor: the level list of a folder, a level opened from it and one added")
def _(run):
    files = dict(LIST_FILES)
    with Program(run, files, edit=".") as lister:
        screen = lister.wait(lambda s: "2 levels" in s.line(0) and s.line(3).strip(),
                             "the level list with both levels")
        check("needs 11 hp" in screen.line(2) and "100 -> 90" in screen.line(2),
              "level 1's verdict and hit points: %r" % screen.line(2))
        check("no exit" in screen.line(3), "level 2's verdict: %r" % screen.line(3))
        lister.keys("Down", "Enter")
        lister.wait(lambda s: s.line(0).startswith("b.txt  3 x 1"), "b.txt in the editor")
        lister.keys("Right", "Right", "4", "w")
        lister.wait(lambda s: "saved b.txt" in s.line(24), "the save")
        lister.keys("q")
        lister.wait(lambda s: "needs 1 hp" in s.line(3), "the list again, with b.txt's verdict")
        lister.keys("a")
        lister.type("c.txt")
        lister.keys("Enter", "w")
        lister.wait(lambda s: "wrote" in s.line(24), "the list written")
        written = lister.read("initialator.txt")
        check(written == b"3\na.txt\nb.txt\nc.txt\n", "the list holds %r" % written)
        lister.keys("q")
        check(lister.exit_status() == 0, "the editor's exit status")


@case("editor: SIGTERM in the level list keeps the unsaved list, offered on the next start")
def _(run):
    files = dict(LIST_FILES)
    with Program(run, files, edit=".") as lister:
        lister.wait(lambda s: "2 levels" in s.line(0) and s.line(3).strip(), "the level list")
        lister.keys("x")
        lister.wait(lambda s: s.line(0).rstrip() == "initialator.txt *  1 level", "a.txt removed")
        os.kill(lister.pid(), 15)
        check(lister.exit_status() == 143, "the exit status after SIGTERM")
        lister.check_restored("SIGTERM")
        check(lister.read("initialator.txt") == files["initialator.txt"],
              "the list file itself is untouched")
        written, recovered = recovery_of(lister, "initialator.txt")
        check(recovered == b"1\nb.txt\n", "the recovery file holds %r" % recovered)
        files[written] = recovered
    with Program(run, files, edit=".") as again:
        again.wait(lambda s: "Restore it?" in s.line(24), "the offer to restore")
        again.keys("y")
        # The message names the recovery file: it wraps onto the row above the last.
        again.wait(lambda s: s.line(0).rstrip() == "initialator.txt *  1 level"
                   and "restored" in s.line(23) + s.line(24), "the restored list")
        again.keys("w")
        again.wait(lambda s: "wrote" in s.line(24), "the list written")
        check(again.read("initialator.txt") == b"1\nb.txt\n",
              "the list written is the restored one")
        check(not os.path.exists(os.path.join(again.dir, written)),
              "the recovery file is gone once the list is written")
        again.keys("q")
        check(again.exit_status() == 0, "the editor's exit status")


@case("editor: the caption and size prompts show only what they ask")
def _(run):
    with Program(run, {}, edit="new.txt") as editor:
        editor.wait(lambda s: "best path" in s.line(23), "the verdict")
        editor.keys("c")
        editor.type("x")
        screen = editor.wait(lambda s: "1 of 58" in s.line(23), "the caption prompt")
        check(row_text(screen, 23) == "Caption: 1 of 58 characters; Enter keeps it, Esc leaves it",
              "the prompt's row holds no verdict: %r" % row_text(screen, 23))
        editor.keys("Escape", "r")
        editor.type("30 12")
        editor.wait(lambda s: row_text(s, 24).endswith("top left): 30 12"),
                    "typing replaces the size proposed")
        editor.keys("Enter")
        editor.wait(lambda s: s.line(0).startswith("new.txt *  30 x 12"), "the resized level")


@case("editor: after a storm of random resizes ending at 80 x 25 the size hint always goes")
def _(run):
    import random
    rng = random.Random(24)
    level = b"4\n1\n1040\n0 0\ncap\n"
    with Program(run, {"level.txt": level}, edit="level.txt") as editor:
        editor.wait(lambda s: s.line(0).startswith("level.txt  4 x 1"), "the level")
        for storm in range(8):
            # One tmux command of many resizes: they come faster than the editor redraws.
            sizes = [(rng.randint(20, 100), rng.randint(5, 40)) for _ in range(50)] + [(80, 25)]
            command = []
            for width, height in sizes:
                command += ["resize-window", "-t", editor.name, "-x", str(width), "-y",
                            str(height), ";"]
            editor.tmux(*command[:-1])
            editor.wait(lambda s: s.line(0).startswith("level.txt  4 x 1"),
                        "the editor back after storm %d" % storm, seconds=3)
        # And no key was held: one typed now is taken at once.
        editor.keys("2")
        editor.wait(lambda s: s.line(0).startswith("level.txt *"), "the key taken")
        editor.keys("q", "n")
        check(editor.exit_status() == 0, "the editor's exit status")


@case("editor: g play-tests from the cursor and says how the game ended")
def _(run):
    level = b"5\n1\n02240\n0 0\nA\n"
    with Program(run, {"a.txt": level}, edit="a.txt") as editor:
        editor.wait(lambda s: s.line(0).startswith("a.txt  5 x 1"), "the level")
        editor.keys("Right", "Right", "g")  # onto the second flame
        editor.wait_text(0, 0, PROMPT)
        editor.keys("Enter")
        editor.wait(level_drawn, "the play-tested level", 12)
        editor.keys("Right")  # one step from the cursor's square to the exit
        editor.wait(lambda s: any(PAUSE.rstrip() in s.line(r) for r in range(ROWS)),
                    "the YOU WIN banner's pause")
        editor.keys("Space")
        editor.wait(lambda s: "play-test over: the player reached the exit" in s.line(24),
                    "the ending in words")
        check(editor.read("a.txt") == level, "the file's start is unchanged")
        editor.keys("q")
        check(editor.exit_status() == 0, "the editor's exit status")


@case("editor: a level round-trips as a text plan through --plan and --import")
def _(run):
    checker = os.path.join(os.path.dirname(BIN), "labyrinth-check")
    folder = run.folder("plan")
    level = os.path.join(folder, "a.txt")
    with open(level, "wb") as f:
        f.write(b"5\r\n2\r\n0224010010\r\n0 0\r\nTwo rows\r\n")
    plan = subprocess.run([checker, "--plan", level], capture_output=True, timeout=10)
    check(plan.returncode == 0 and plan.stdout == b"\"Two rows\"\nS^^E.\n#..#.\n",
          "the plan: %r %r" % (plan.stdout, plan.stderr))
    planned = os.path.join(folder, "a.plan")
    with open(planned, "wb") as f:
        f.write(plan.stdout.replace(b"S^^E.", b"S^=E."))
    back = subprocess.run([EDITOR, "--import", planned, level], capture_output=True, timeout=10)
    check(back.returncode == 0, "import: %r" % back.stderr)
    with open(level, "rb") as f:
        written = f.read()
    check(written == b"5\r\n2\r\n0234010010\r\n0 0\r\nTwo rows\r\n",
          "the level written, its line ends kept: %r" % written)
    with open(planned, "wb") as f:
        f.write(b"S.E\n.x.\n")
    refused = subprocess.run([EDITOR, "--import", planned, level], capture_output=True,
                             timeout=10)
    check(refused.returncode == 1 and b"a.plan:2:2: 'x' is no plan character" in refused.stderr,
          "the refusal: %r" % refused.stderr)


@case("editor: the list view plays the list from the selected level; Ctrl-C is said as such")
def _(run):
    files = {"initialator.txt": b"2\na.txt\nc.txt\n", "a.txt": b"5\n1\n02240\n0 0\nA\n",
             "c.txt": b"3\n1\n040\n0 0\nC\n"}
    with Program(run, files, edit=".") as lister:
        lister.wait(lambda s: "2 levels" in s.line(0) and s.line(3).strip(), "the level list")
        lister.keys("Down", "p")
        lister.wait_text(0, 0, PROMPT)
        lister.keys("Enter")
        lister.wait(level_drawn, "level c.txt in the game", 12)
        lister.keys("Right")  # c.txt's exit: a list that began at a.txt would burn here
        lister.wait(lambda s: any(PAUSE.rstrip() in s.line(r) for r in range(ROWS)),
                    "the YOU WIN banner's pause")
        lister.keys("Space")
        lister.wait(lambda s: "reached the exit (from level 2, c.txt)" in s.line(24),
                    "the ending in words")
        lister.keys("Up", "p")
        lister.wait_text(0, 0, PROMPT)
        lister.keys("Enter")
        lister.wait(level_drawn, "level a.txt in the game", 12)
        lister.keys("C-c")
        lister.wait(lambda s: "interrupted" in s.line(24), "Ctrl-C said in words")
        check(lister.read("initialator.txt") == files["initialator.txt"], "the list untouched")
        lister.keys("q")
        check(lister.exit_status() == 0, "the editor's exit status")


@case("editor: play-test's folder is the user's alone, and a SIGTERM to the editor ends the game "
      "and removes it")
def _(run):
    import stat
    level = b"4\n1\n0040\n0 0\ncap\n"
    tmpdir = run.folder("tmp")
    with Program(run, {"level.txt": level}, edit="level.txt", tmpdir=tmpdir) as editor:
        editor.wait(lambda s: s.line(0).startswith("level.txt  4 x 1"), "the level")
        editor.keys("p")
        editor.wait_text(0, 0, PROMPT)
        folders = [f for f in os.listdir(tmpdir) if f.startswith("labyrinth-edit-")]
        check(len(folders) == 1, "one play-test folder: %r" % folders)
        folder = os.path.join(tmpdir, folders[0])
        check(stat.S_IMODE(os.lstat(folder).st_mode) == 0o700,
              "the folder's mode is %o" % stat.S_IMODE(os.lstat(folder).st_mode))
        for name in ("initialator.txt", "level1.txt"):
            mode = os.lstat(os.path.join(folder, name)).st_mode
            check(stat.S_ISREG(mode) and stat.S_IMODE(mode) == 0o600,
                  "%s is a file of mode %o" % (name, stat.S_IMODE(mode)))
        with open("/proc/%d/task/%d/children" % (editor.pid(), editor.pid())) as f:
            games = [int(p) for p in f.read().split()]
        check(len(games) == 1, "the game runs as the editor's child: %r" % games)
        os.kill(editor.pid(), 15)
        check(editor.exit_status() == 143, "the exit status after SIGTERM")
        run.poll(lambda: not os.path.exists("/proc/%d" % games[0])
                 or open("/proc/%d/stat" % games[0]).read().split()[2] == "Z",
                 "the game ended with the editor", 5)
        check(not os.path.exists(folder), "the play-test folder is gone")
