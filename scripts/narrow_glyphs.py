#!/usr/bin/python3
"""Squeezes the wide glyphs of a font (Unifont draws the control pictures two columns wide) to
the width of its narrow ones, so that every glyph fills exactly one terminal column.

Usage: scripts/narrow_glyphs.py FONT   (rewrites FONT in place; Debian's python3-fonttools)
"""
import sys

if len(sys.argv) != 2 or sys.argv[1] in ('-h', '--help'):
    print(__doc__.strip())
    sys.exit(0 if len(sys.argv) == 2 else 2)

from fontTools.pens.t2CharStringPen import T2CharStringPen  # noqa: E402 (after --help)
from fontTools.pens.transformPen import TransformPen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402
font = TTFont(sys.argv[1])
narrow = font['hmtx'][font.getBestCmap()[ord('A')]][0]
top = font['CFF '].cff.topDictIndex[0]
glyphs = font.getGlyphSet()
for name in font.getGlyphOrder():
    width, lsb = font['hmtx'][name]
    if width <= narrow:
        continue
    scale = narrow / width
    pen = T2CharStringPen(narrow, glyphs)
    glyphs[name].draw(TransformPen(pen, (scale, 0, 0, 1, 0, 0)))
    charstring = pen.getCharString(private=top.CharStrings[name].private,
                                   globalSubrs=top.GlobalSubrs)
    top.CharStrings[name] = charstring
    font['hmtx'][name] = (narrow, round(lsb * scale))
font['hhea'].advanceWidthMax = narrow
font.save(sys.argv[1])
