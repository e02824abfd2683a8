#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/: small level files, level lists, key scripts and
file names that reach every part of the reader, of play and of the level checker. Rerun after
changing the input layout; the corpora are rewritten in place."""
import argparse
import pathlib

HERE = pathlib.Path(__file__).resolve().parent
SEP = b"\n%%\n"
IDLE = 0xFE
UP, LEFT, RIGHT, DOWN = 72, 75, 77, 80


def level(width, height, cells, x, y, caption, eol=b"\n"):
    return eol.join([str(width).encode(), str(height).encode(), cells,
                     f"{x} {y}".encode(), caption]) + eol


def keys(*codes):
    return bytes(codes)


def idle(units):
    return bytes([IDLE, units])


def arrows(*directions):
    return b"".join(bytes([224, d]) for d in directions)


# A 6 × 5 level with every code: walls round the edge, a flame, a secret wall, a medkit, an exit.
SMALL = level(6, 5, b"111111" b"105201" b"103061" b"100041" b"111111", 1, 1, b"Small room")
WIDE = level(40, 3, b"1" * 40 + b"0" * 38 + b"4" + b"0" + b"2" * 40, 0, 1, b"A long corridor")
FLAMES = level(5, 3, b"22222" b"22422" b"22222", 2, 0, b"Hot")
OUTSIDE = level(4, 4, b"0000" b"0400" b"0000" b"0000", 9, -2, b"Start beyond the edge")

LEVELS = {
    "small": SMALL,
    "crlf": level(6, 5, b"111111105201103061100041111111", 1, 1, b"Windows line ends", b"\r\n"),
    "wide": WIDE,
    "flames": FLAMES,
    "outside": OUTSIDE,
    "negative_start": level(3, 3, b"000010000", -5, -3, b"Negative start"),
    "long_width": b"12345\n3\n000\n1 1\nToo wide a number\n",
    "zero_height": level(3, 0, b"", 1, 1, b"No rows"),
    "negative_width": level(-3, 2, b"000000", 0, 0, b"Negative width"),
    "short_map": level(8, 8, b"0123456", 3, 3, b"A map line that stops early"),
    "long_map": level(3, 2, b"101010" + b"2" * 40, 1, 1, b"A map line that goes on"),
    "letters": level(4, 2, b"A\x80\xffz9#-7", 0, 0, b"Codes outside 0-6"),
    "long_caption": level(2, 2, b"0004", 0, 0, b"C" * 70),
    "hostile_caption": level(2, 2, b"0040", 0, 0, b"\x1b]0;title\x07\x1b[2J\x9b\x7f\r\x08\xc3("),
    "start_no_blank": b"3\n3\n000000000\n1\n1\nThe start on two lines\n",
    "ends_early": b"5\n5\n",
    "empty": b"",
    "nul_bytes": level(3, 1, b"0\x004", 0, 0, b"nul\x00inside"),
    "big_sizes": b"9999\n9999\n0\n5000 5000\nHuge\n",
    "tall": b"1\n9999\n0\n0 0\nTall and thin\n",
}

PLAYS = {
    "walk_to_exit": SMALL + SEP + arrows(RIGHT, RIGHT, DOWN, DOWN, RIGHT) + keys(DOWN, RIGHT),
    "medkit": SMALL + SEP + arrows(DOWN, DOWN, RIGHT, RIGHT, RIGHT, UP, UP) + idle(250),
    "burn_to_death": FLAMES + SEP + idle(255) * 8 + keys(0, 0, 0) + idle(255) * 8,
    "secret_wall": SMALL + SEP + keys(DOWN, DOWN, UP) + idle(200) + idle(250),
    "outside_walk_in": OUTSIDE + SEP + keys(LEFT) * 6 + keys(DOWN) * 4 + keys(RIGHT, UP),
    "corridor": WIDE + SEP + keys(RIGHT) * 38 + arrows(LEFT, LEFT) + keys(150, 224, 27, 13),
    "no_cells": b"0\n0\n\n3 3\nNothing\n" + SEP + keys(UP, DOWN, LEFT, RIGHT) + idle(100),
    "rest_regain": FLAMES + SEP + keys(0, 0) + arrows(DOWN) + idle(255) * 4,
    "timed_turns": SMALL + SEP + idle(49) + idle(0) + idle(255) + keys(77, 200, 101, 100),
}

LIST3 = b"3\na.txt\nb.txt\nc.txt\n"


def startup(level_list, script, *files):
    return SEP.join([level_list, script, *files])


STARTUPS = {
    "new_game": startup(LIST3, b"\r" + arrows(RIGHT, RIGHT, DOWN, DOWN, RIGHT) + keys(DOWN, RIGHT)
                        + keys(13) + idle(255), SMALL, WIDE, FLAMES),
    "password_opal": startup(LIST3, b"opal\r" + keys(RIGHT) * 38 + keys(13), SMALL, WIDE, FLAMES),
    "password_wren": startup(LIST3, b"wren\r" + idle(255) * 10 + keys(13), SMALL, WIDE, FLAMES),
    "password_long": startup(LIST3, b"opalopalopal\r" + keys(DOWN), SMALL, WIDE, FLAMES),
    "password_edit": startup(LIST3, b"wx\x08\x08opa\xe0Kl\n" + keys(DOWN), SMALL, WIDE, FLAMES),
    "crlf_list": startup(LIST3.replace(b"\n", b"\r\n"), b"\r" + keys(RIGHT), SMALL, WIDE, FLAMES),
    "one_level": startup(b"1\na.txt\n", b"\r" + arrows(RIGHT, RIGHT, DOWN, DOWN, RIGHT, DOWN, RIGHT)
                         + keys(13), SMALL),
    "missing_files": startup(LIST3, b"\r\r\r" + keys(UP), SMALL),
    "no_levels": startup(b"0\n", b"\r"),
    "empty_list": startup(b"", b"\r\r"),
    "negative_count": startup(b"-3\na.txt\n", b"\r"),
    "long_name": startup(b"2\n" + b"n" * 25 + b"\na.txt\n", b"\r\r" + keys(LEFT), SMALL),
    "count_too_long": startup(b"12345\na.txt\n", b"\r\r", SMALL),
    "more_named_than_counted": startup(b"1\na.txt\nb.txt\n", b"\r" + keys(DOWN), SMALL, WIDE),
    "names_a_directory": startup(b"2\n/\n.\n", b"\r" + keys(DOWN) + idle(99), SMALL),
    "wrong_password_two_levels": startup(b"2\na.txt\nb.txt\n", b"wren\r" + keys(RIGHT), SMALL, WIDE),
}


# The editor: a level, then keys. Every command once: tiles, draw mode, rectangle fill, outline,
# copy, cut and paste, flood fill, start, caption, resize, undo and redo, the views, saves.
EDITS = {
    "paint_and_save": SMALL + SEP + b"2" + arrows(RIGHT) + b"6d" + arrows(DOWN, DOWN) + b"dw",
    "rectangle_copy_paste": SMALL + SEP + b"m" + arrows(RIGHT, DOWN) + b"3m" + arrows(LEFT)
    + b"ym" + arrows(RIGHT, RIGHT) + b"xP\x16w",
    "flood_start_caption": FLAMES + SEP + b"0f" + arrows(LEFT) + b"sc" + b"x" * 70 + b"\r" + keys(19),
    "resize_undo_redo": WIDE + SEP + b"r\x08\x08\x08\x08\x0812 7\ruuUUw" + b"\t" + arrows(RIGHT) + idle(60) + b"\tw",
    "mouse_drag": SMALL + SEP + b"1" + bytes([0, 255, 2, 2, 1, 0, 255, 3, 2, 2, 0, 255, 3, 2, 3]) + b"w",
    "odd_file": b"3\n2\n10\r0\n1\n 1\ncap\r\r\n" + SEP + b"wq",
    "crlf_help_quit": level(3, 1, b"140", 0, 0, b"CR LF", eol=b"\r\n") + SEP + b"?x\x00\x3b2vqn",
    "no_cells": b"0\n0\n" + SEP + b"2dmfscAb\rr\x08\x08\x08 3 2\r2w",
    # A side below 0: sized, then undone back to the sizes read, redone and undone again.
    "negative_side_resize_undo": level(3, -2, b"", 0, 0, b"") + SEP + b"r12 7\ruUuw",
}


HOSTILE_CAPTION = b"\x1b]0;title\x07\x1b]52;c;Zm9v\x07\x9b\xc2\x9b\xe2\x80\xae" + b"c" * 50
CHECKS = {
    "small": SMALL + SEP + b"small.txt",
    "hostile_caption": level(2, 2, b"0040", 0, 0, HOSTILE_CAPTION) + SEP + b"caption.txt",
    "hostile_name": SMALL + SEP + b"\x1b]0;t\x07\xe2\x80\xae.txt",
    "name_with_nul": SMALL + SEP + b"a\x00b.txt",
    "name_too_long": SMALL + SEP + b"n" * 25,
    "name_a_folder": SMALL + SEP + b".",
    "medkits": level(9, 3, b"111111111" b"026262624" b"111111111", 0, 1, b"Medkits") + SEP + b"m",
    "start_on_medkit": level(6, 1, b"622224", 0, 0, b"Wait here") + SEP + b"w",
    "outside": OUTSIDE + SEP + b"outside.txt",
    "letters": level(4, 2, b"A\x80\xffz9#-7", 0, 0, b"Codes outside 0-6") + SEP + b"l",
    "crlf": level(6, 5, b"111111105201103061100041111111", 1, 1, b"CR LF", b"\r\n") + SEP + b"c",
    "map_too_long": level(3, 2, b"1" * 12, 1, 1, b"Too long") + SEP + b"t",
    "big_header": b"60\n60\n04\n0 0\nBig\n" + SEP + b"big.txt",
}


def write(target, seeds):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds.items():
        (folder / name).write_bytes(data)


def main():
    argparse.ArgumentParser(description=__doc__).parse_args()
    write("level_reader", LEVELS)
    write("playthrough", PLAYS)
    write("startup", STARTUPS)
    write("check", CHECKS)
    write("editor", EDITS)


if __name__ == "__main__":
    main()
