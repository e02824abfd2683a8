#!/usr/bin/env python3
"""labyrinth-check --scores on the real program, on folders of runs the game itself played
(written by make_replays): the text names the faster win first and every skipped file once, with
nothing a terminal would act on; the --html page, parsed, holds no script, no handler, no
javascript: URL and loads nothing, and each run's link carries its replay file exactly, as the
page's own decoder (web/link.js, run in node) reads it; refused command lines exit 2; a thousand
replays take seconds on two cores."""
import argparse
import base64
import html.parser
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

MANY = 1000
MANY_SECONDS = 10.0   # measured well under a second; room for a sanitizer and a loaded machine
MEMORY_KB = 100_000   # peak resident memory of the thousand-replay run
BIG = 200             # replays of about 90 KB: 18 MB, were their bytes kept
BIG_GROWTH_KB = 8_000  # what 200 of them may take more than 20 of them
SITE = "https://example.org/labyrinth/"

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def run(checker, args, cwd, stdout=subprocess.PIPE):
    return subprocess.run([checker, *args], cwd=cwd, stdout=stdout, stderr=subprocess.PIPE,
                          stdin=subprocess.DEVNULL, timeout=120)


def raw_controls(data):
    text = data.decode("utf-8")  # raises on invalid UTF-8: a failure of its own
    return [f"U+{ord(c):04X}" for c in text if (ord(c) < 0x20 and c != "\n") or
            0x7F <= ord(c) <= 0x9F]


def shown(name):
    """A name as the checker's escapes write it: controls and the backslash as \\xNN."""
    return "".join(f"\\x{ord(c):02X}" if ord(c) < 0x20 or ord(c) == 0x7F or c == "\\" else c
                   for c in name)


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []      # (tag, attributes)
        self.links = []     # (href, text)
        self._href = None
        self._text = ""

    def handle_starttag(self, tag, attrs):
        self.tags.append((tag, attrs))
        if tag == "a":
            self._href = dict(attrs).get("href")
            self._text = ""

    def handle_startendtag(self, tag, attrs):
        self.tags.append((tag, attrs))

    def handle_data(self, data):
        if self._href is not None:
            self._text += data

    def handle_endtag(self, tag):
        if tag == "a" and self._href is not None:
            self.links.append((self._href, self._text))
            self._href = None


def inert(page, site):
    """What in the parsed page could act: scripts, handlers, other schemes, loads."""
    found = []
    for tag, attrs in page.tags:
        if tag in ("script", "iframe", "object", "embed", "form", "base", "link", "img", "style",
                   "frame", "svg", "math", "video", "audio", "source", "input", "button"):
            found.append(f"a <{tag}> element")
        for name, value in attrs:
            value = value or ""
            if name.startswith("on"):
                found.append(f"an {name} attribute on <{tag}>")
            if name in ("src", "srcset", "action", "formaction", "background", "poster", "data"):
                found.append(f"a {name} attribute on <{tag}>")
            if "javascript:" in value.replace(" ", "").lower():
                found.append(f"javascript: in {name} of <{tag}>")
            if name == "href" and not value.startswith(site + "#run="):
                found.append(f"an href that is not the site's: {value[:60]}")
            if name == "http-equiv" and value.lower() == "refresh":
                found.append("a refresh")
    return found


def decode_in_page(link_js, texts):
    """The page's decoder on each text: the bytes as hex, or its error."""
    program = """
const fs = require('fs'), vm = require('vm');
const context = {};
vm.createContext(context);
vm.runInContext(fs.readFileSync(process.argv[1], 'utf8') +
                ';this.labyrinthLink = labyrinthLink;', context);
const texts = JSON.parse(fs.readFileSync(0, 'utf8'));
console.log(JSON.stringify(texts.map(t => {
  const r = context.labyrinthLink.decode(t);
  return r.bytes ? Buffer.from(r.bytes).toString('hex') : 'error: ' + r.error;
})));
"""
    result = subprocess.run(["node", "-e", program, str(link_js)], input=json.dumps(texts),
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        failures.append("node: " + result.stderr[-400:])
        return []
    return json.loads(result.stdout)


def check_text(checker, root):
    result = run(checker, ["--scores", "replays", "levels"], root)
    expect(result.returncode == 0, f"--scores: exit {result.returncode}: {result.stderr!r}")
    expect(not raw_controls(result.stdout), f"--scores text: {raw_controls(result.stdout)}")
    text = result.stdout.decode()
    level1 = text.split("level 2 (b.txt)")[0]
    expect(0 <= level1.find("fast.txt") < level1.find("slow.txt"),
           "the faster win is not named first:\n" + level1)
    for name in ("empty.txt", "garbage.bin", "link.txt", "notes", "other.txt",
                 "'\\xFF\\xFE.txt'"):
        expect(text.count(f"{name}: skipped: ") == 1, f"{name} is not skipped once:\n{text}")
    expect("'new\\x0Aline.txt'" in text, "a newline in a name is not escaped")
    expect("inside.txt" not in text, "a file of a subfolder was read")
    expect("16 files: 10 replays played on their levels, 6 skipped\n" in text,
           "the last line:\n" + text[-300:])


def check_page(checker, root, link_js, site, args):
    result = run(checker, ["--scores", "replays", "levels", "--html", *args], root)
    expect(result.returncode == 0, f"--html: exit {result.returncode}: {result.stderr!r}")
    expect(not raw_controls(result.stdout), f"--html: {raw_controls(result.stdout)}")
    page = Page()
    page.feed(result.stdout.decode())
    page.close()
    for problem in inert(page, site):
        failures.append(f"--html {' '.join(args)}: {problem}")
    csp = [dict(a).get("content", "") for t, a in page.tags
           if t == "meta" and (dict(a).get("http-equiv") or "").lower() ==
           "content-security-policy"]
    expect(len(csp) == 1 and "default-src 'none'" in csp[0], f"the page's policy: {csp}")
    # Each run's link carries its file's bytes: as Python reads base64url and as the page does.
    replays = root / "replays"
    files = {shown(os.fsdecode(p.name)): p.read_bytes() for p in replays.iterdir()
             if p.is_file()}
    expect(len(page.links) == 10 + 8 + 8, f"{len(page.links)} links")
    texts = [href[len(site + "#run="):] for href, _ in page.links]
    in_page = decode_in_page(link_js, texts)
    for (href, name), data, decoded in zip(page.links, texts, in_page):
        expect("=" not in data, f"{name}: padding in the link")
        expect(name in files, f"a link names no file: {name!r}")
        wanted = files.get(name, b"")
        expect(base64.urlsafe_b64decode(data + "=" * (-len(data) % 4)) == wanted,
               f"{name}: the link is not its file")
        expect(decoded == wanted.hex(), f"{name}: the page's decoder reads {decoded[:40]}")
    expect("<script>" not in result.stdout.decode(), "a raw <script> in the page")


def check_refusals(checker, root):
    for args in (["--scores"], ["--scores", "replays", "levels", "extra"],
                 ["--scores", "replays", "levels", "--site", SITE],
                 ["--scores", "replays", "levels", "--html", "--site", "javascript:alert(1)"],
                 ["--scores", "replays", "levels", "--html", "--site", "//evil.example/"],
                 ["--scores", "replays", "levels", "--html", "--site"],
                 ["--scores", "replays", "no-such-folder"],
                 ["--scores", "no-such-folder", "levels"],
                 ["--scores", "replays/fast.txt", "levels"],
                 ["--scores", "replays", "levels", "--top"]):
        result = run(checker, args, root)
        expect(result.returncode == 2, f"{args}: exit {result.returncode}, not 2")
        expect(result.stdout == b"", f"{args}: wrote {result.stdout[:80]!r}")
        expect(not raw_controls(result.stderr), f"{args}: {raw_controls(result.stderr)}")
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            result = run(checker, ["--scores", "replays", "levels", "--html"], root, stdout=full)
        expect(result.returncode == 1, f"a page that cannot be written: exit {result.returncode}")


def measured(command, root):
    """Runs the command: its seconds, exit code, standard output and peak resident KB (None
    without GNU time: a child forked from Python counts Python's own pages in its peak)."""
    # Under AddressSanitizer freed memory is held back (its quarantine, 256 MB), which would
    # count every file the checker read and let go of.
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":quarantine_size_mb=8").lstrip(":")
    gnu_time = shutil.which("time", path="/usr/bin")
    with tempfile.TemporaryDirectory() as folder:
        peak = pathlib.Path(folder) / "peak"
        if gnu_time:
            command = [gnu_time, "-f", "%M", "-o", str(peak), *command]
        start = time.monotonic()
        result = subprocess.run(command, cwd=root, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, env=env,
                                timeout=120)
        seconds = time.monotonic() - start
        resident = int(peak.read_text().split()[-1]) if gnu_time and peak.exists() else None
    return seconds, result.returncode, result.stdout, resident


def check_many(checker, root):
    command = [checker, "--scores", "many", "levels", "--html"]
    if shutil.which("taskset"):
        command = ["taskset", "-c", "0,1", *command]
    seconds, returncode, stdout, resident = measured(command, root)
    expect(returncode == 0, f"{MANY} replays: exit {returncode}")
    expect(f"{MANY} files: {MANY} replays played on their levels, 0 skipped".encode() in stdout,
           f"{MANY} replays: {stdout[-200:]!r}")
    expect(seconds < MANY_SECONDS, f"{MANY} replays took {seconds:.2f} s")
    expect(resident is None or resident < MEMORY_KB, f"{MANY} replays: {resident} KB resident")
    print(f"{MANY} replays (taskset -c 0,1): {seconds:.3f} s, {resident} KB resident")
    if resident is None:
        print("no /usr/bin/time: the memory of the runs is not measured")
        return
    # Each file is let go of once played: ten times the files, not ten times the memory.
    few = root / "big-few"
    few.mkdir()
    for path in sorted((root / "big").iterdir())[:BIG // 10]:
        shutil.copy(path, few / path.name)
    _, _, _, small = measured([checker, "--scores", "big-few", "levels", "--html"], root)
    _, code, _, large = measured([checker, "--scores", "big", "levels", "--html"], root)
    expect(code == 0, f"{BIG} big replays: exit {code}")
    expect(large - small < BIG_GROWTH_KB,
           f"{BIG} replays of 90 KB take {large} KB, {BIG // 10} take {small} KB")
    print(f"{BIG // 10} and {BIG} replays of 90 KB: {small} and {large} KB resident")


def check_source_packs(checker, root):
    """A checker run from its build folder finds a replay's pack in the source tree, as the game
    run from there plays it."""
    fixture = pathlib.Path(__file__).resolve().parents[2] / "tests/web/fixtures/tutorial_cut.txt"
    folder = root / "pack-runs"
    folder.mkdir()
    shutil.copy(fixture, folder / "tutorial.txt")
    done = run(checker, ["--scores", str(folder)], root)
    out = done.stdout.decode(errors="replace")
    expect(done.returncode == 0 and "1 replay played on their levels, 0 skipped" in out,
           f"a replay of the tutorial pack is not played on the source tree's pack: {out}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("checker")
    parser.add_argument("make_replays")
    parser.add_argument("link_js")
    options = parser.parse_args()
    options.checker = os.path.abspath(options.checker)
    options.make_replays = os.path.abspath(options.make_replays)
    with tempfile.TemporaryDirectory(prefix="labyrinth-score-page-") as folder:
        root = pathlib.Path(folder)
        made = subprocess.run([options.make_replays, folder, str(MANY), str(BIG)],
                              capture_output=True)
        if made.returncode != 0:
            print("make_replays:", made.stderr.decode(errors="replace"))
            return 1
        check_text(options.checker, root)
        check_page(options.checker, root, options.link_js, SITE, ["--site", SITE])
        check_page(options.checker, root, options.link_js, "index.html", [])
        quoted = 'https://example.org/play?a=1&b="2"<i>'  # escaped in the attribute, not cut
        check_page(options.checker, root, options.link_js, quoted, ["--site", quoted])
        check_refusals(options.checker, root)
        check_many(options.checker, root)
        check_source_packs(options.checker, root)
    for failure in failures:
        print("FAIL:", failure)
    print("passed" if not failures else f"failed: {len(failures)}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
