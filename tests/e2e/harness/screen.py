"""What a tmux pane shows, read from `capture-pane -p -e`: rows of cells with their colours."""

import re


class Cell:
    __slots__ = ("ch", "fg", "bg", "attrs")

    def __init__(self, ch, fg, bg, attrs):
        self.ch, self.fg, self.bg, self.attrs = ch, fg, bg, attrs

    def shown(self):
        """What the player sees: a blank's foreground shows only through these attributes."""
        visible_fg = self.ch != " " or not SHOW_BLANK_FOREGROUND.isdisjoint(self.attrs)
        return (self.ch, self.fg if visible_fg else None, self.bg, self.attrs)

    def __eq__(self, other):
        return self.shown() == other.shown()

    def __repr__(self):
        return "%r fg=%s bg=%s%s" % (self.ch, self.fg, self.bg,
                                     "".join(" " + a for a in sorted(self.attrs)))


# Attributes that make a blank show its foreground.
SHOW_BLANK_FOREGROUND = frozenset(("reverse", "underline", "strike"))
SGR_NAMES = {1: "bold", 2: "dim", 3: "italic", 4: "underline", 5: "blink", 7: "reverse",
             8: "hidden", 9: "strike"}
SGR_OFF = {21: ("bold",), 22: ("bold", "dim"), 23: ("italic",), 24: ("underline",),
           25: ("blink",), 27: ("reverse",), 28: ("hidden",), 29: ("strike",)}
ESCAPE = re.compile(r"\x1b\[([0-9;:]*)m|\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"
                    r"|\x1b[^\[\]]")


def apply_sgr(params, fg, bg, attrs):
    """The colours after one SGR sequence's parameters; attrs (a set) is changed in place.
    Colours are terminal colour numbers (0-15, 0-255) or "#rrggbb"; None is the default."""
    values = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
    i = 0
    while i < len(values):
        v = values[i]
        if v == 0:
            fg = bg = None
            attrs.clear()
        elif v in SGR_NAMES:
            attrs.add(SGR_NAMES[v])
        elif v in SGR_OFF:
            attrs.difference_update(SGR_OFF[v])
        elif 30 <= v <= 37:
            fg = v - 30
        elif 90 <= v <= 97:
            fg = v - 90 + 8
        elif 40 <= v <= 47:
            bg = v - 40
        elif 100 <= v <= 107:
            bg = v - 100 + 8
        elif v == 39:
            fg = None
        elif v == 49:
            bg = None
        elif v in (38, 48):
            if i + 2 < len(values) and values[i + 1] == 5:
                colour = values[i + 2]
                i += 2
            elif i + 4 < len(values) and values[i + 1] == 2:
                colour = "#%02x%02x%02x" % tuple(values[i + 2:i + 5])
                i += 4
            else:
                colour = None
            if v == 38:
                fg = colour
            else:
                bg = colour
        i += 1
    return fg, bg


class Screen:
    """A pane as tmux holds it: rows of cells with their colours (None: the default colour)."""

    def __init__(self, captured, width, height=None):
        self.width = width
        self.rows = []
        fg = bg = None
        attrs = set()
        lines = captured.split("\n")
        if captured.endswith("\n"):
            lines = lines[:-1]
        for line in lines:
            row = []
            pos = 0
            for match in ESCAPE.finditer(line):
                for ch in line[pos:match.start()]:
                    row.append(Cell(ch, fg, bg, frozenset(attrs)))
                pos = match.end()
                if match.group(1) is None:
                    continue
                fg, bg = apply_sgr(match.group(1), fg, bg, attrs)
            for ch in line[pos:]:
                row.append(Cell(ch, fg, bg, frozenset(attrs)))
            while len(row) < width:
                row.append(Cell(" ", None, None, frozenset()))
            self.rows.append(row[:width])
        while height is not None and len(self.rows) < height:
            self.rows.append([Cell(" ", None, None, frozenset()) for _ in range(width)])

    def text(self, row, column=0, length=None):
        if row >= len(self.rows):
            return ""
        end = self.width if length is None else column + length
        return "".join(c.ch for c in self.rows[row][column:end])

    def line(self, row):
        return self.text(row).rstrip()

    def cell(self, column, row):
        return self.rows[row][column]

    def lines(self):
        return [self.line(r) for r in range(len(self.rows))]

    def dump(self):
        return "\n".join("%4d |%s" % (r, line) for r, line in enumerate(self.lines()))
