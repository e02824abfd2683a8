#!/usr/bin/env python3
"""No line of the C++ sources is wider than the 100 columns .clang-format sets, counted in
characters (a UTF-8 sequence is one), so that every file reads in the same window.

    line_length.py REPOSITORY
"""
import pathlib
import sys

LIMIT = 100
FOLDERS = ("src", "tools", "tests", "bench", "fuzz")


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print("usage: line_length.py REPOSITORY\n\nNames every line of the C++ sources over %d "
              "columns; exit 1 when there is one." % LIMIT)
        return 0 if len(sys.argv) == 2 else 2
    root = pathlib.Path(sys.argv[1])
    faults = []
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                if len(line) > LIMIT:
                    faults.append(f"{path.relative_to(root)}:{number}: {len(line)} columns")
    if faults:
        print("lines over %d columns:\n  %s" % (LIMIT, "\n  ".join(faults)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
