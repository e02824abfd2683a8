"""labyrinth-check --svg: the picture of every bundled level parses as XML, has a tile for every
square of its map, the start and the best path; a hostile caption and name stay text."""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

checker, levels = sys.argv[1], sys.argv[2]
NS = "{http://www.w3.org/2000/svg}"
HREF = "{http://www.w3.org/1999/xlink}href"
NAMES = {"0": "floor", "1": "wall", "2": "flame", "3": "secret-wall", "4": "exit",
         "5": "player-mark", "6": "medkit"}


def picture(path, *extra):
    done = subprocess.run([checker, "--svg", path] + list(extra), capture_output=True, timeout=30)
    assert done.returncode == 0, (path, done.returncode, done.stderr)
    return ET.fromstring(done.stdout)


for name in ("level1.txt", "level2.txt", "level3.txt"):
    path = os.path.join(levels, name)
    with open(path) as f:
        width, height, cells = int(f.readline()), int(f.readline()), f.readline().strip()
    root = picture(path, "--path")
    uses = root.find(NS + "g[@id='map']").findall(NS + "use")
    assert len(uses) == width * height, (name, len(uses))
    for i, code in enumerate(cells):
        use = uses[i]
        assert use.get(HREF) == "#tile-" + NAMES[code], (name, i, use.get(HREF))
        assert int(use.get("x")) == (i % width) * 30 and int(use.get("y")) == (i // width) * 54
    wall = root.find(".//" + NS + "g[@id='tile-wall']")
    assert all(r.get("fill") == "#c0c0c0" for r in wall.findall(NS + "rect")), "wall not grey"
    medkit = root.find(".//" + NS + "g[@id='tile-medkit']")
    cross = "".join("r" if r.get("fill") == "#800000" else "w" for r in medkit.findall(NS + "rect"))
    assert cross == "wrwrrrwrw", ("medkit not a red cross on white", cross)
    player = root.find(".//" + NS + "g[@id='player']")
    glyph = "".join(t.text for t in player.findall(NS + "text"))
    assert glyph == "<0|>/'", ("the start shows no player glyph", glyph)
    path_line = root.find(NS + "polyline[@id='path']")
    assert path_line is not None and len(path_line.get("points").split()) > 10, name
    assert root.find(NS + "use[@id='start']") is not None
    assert root.find(NS + "polyline") is not None

hostile = '<script>alert(1)</script>&amp;"\x1b]0;x\x07'
with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "<b>&.txt")
    with open(path, "w") as f:
        f.write("3\n1\n041\n0 0\n" + hostile + "\n")
    done = subprocess.run([checker, "--svg", path], capture_output=True, timeout=30)
    text = done.stdout.decode()
    assert "<script" not in text and "<b>" not in text and "\x1b" not in text, text
    root = ET.fromstring(done.stdout)
    assert root.find(".//" + NS + "script") is None
    caption = root.find(NS + "text[@id='caption']").text
    assert caption.startswith('<script>alert(1)</script>&amp;"'), caption
    assert "<b>&.txt" in root.find(NS + "title").text
    assert not picture(path).findall(NS + "polyline"), "a path without --path"
print("svg pictures: ok")
