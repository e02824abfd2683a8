"""Follows the bytes a program sent to a terminal: where the cursor goes, which rows are written
or erased, and the characters they end up holding (colours are not followed)."""

import re

CSI = re.compile(rb"\x1b\[([?>=]?)([0-9;]*)[ -/]*([@-~])")
OTHER_ESCAPE = re.compile(rb"\x1b(?:[()*+][0-~]|\][^\x07\x1b]*(?:\x07|\x1b\\)|[=>78DEMc])")


class Replay:
    """A terminal of rows x columns that starts from known text and cursor and takes bytes.

    `touched` is the set of rows written or erased on; `unknown` lists the sequences it cannot
    follow (anything that could draw in a way this model does not know). With record, `written`
    maps each character to the cells (row, column) it was ever written on."""

    def __init__(self, rows, columns, text=None, row=0, column=0, record=False):
        self.rows, self.columns = rows, columns
        text = list(text or [])
        text += [""] * (rows - len(text))
        self.grid = [list(line[:columns].ljust(columns)) for line in text[:rows]]
        self.row, self.column = row, column
        self.wrap_pending = False
        self.insert = False  # insert mode: a character pushes the rest of the row right
        self.top, self.bottom = 0, rows - 1
        self.last = " "
        self.touched = set()
        self.unknown = []
        self.written = {} if record else None

    def text(self, row):
        return "".join(self.grid[row])

    def lines(self):
        return [self.text(r).rstrip() for r in range(self.rows)]

    # --- drawing ---------------------------------------------------------------------------

    def _put(self, ch):
        if self.wrap_pending:
            self.column = 0
            self._line_feed()
        if self.insert:
            self.grid[self.row].insert(self.column, " ")
            del self.grid[self.row][self.columns:]
        self.grid[self.row][self.column] = ch
        self.touched.add(self.row)
        if self.written is not None:
            self.written.setdefault(ch, set()).add((self.row, self.column))
        self.last = ch
        if self.column == self.columns - 1:
            self.wrap_pending = True
        else:
            self.column += 1

    def _line_feed(self):
        if self.row == self.bottom:
            self._scroll_up(self.top, 1)
        else:
            self.row = min(self.row + 1, self.rows - 1)

    def _blank_line(self):
        return [" "] * self.columns

    def _scroll_up(self, first, n):
        for _ in range(n):
            del self.grid[first]
            self.grid.insert(self.bottom, self._blank_line())
        self.touched.update(range(first, self.bottom + 1))

    def _scroll_down(self, first, n):
        for _ in range(n):
            del self.grid[self.bottom]
            self.grid.insert(first, self._blank_line())
        self.touched.update(range(first, self.bottom + 1))

    def _erase(self, row, start, end):
        for c in range(max(0, start), min(self.columns, end)):
            self.grid[row][c] = " "
        self.touched.add(row)

    def _move(self, row, column):
        self.row = max(0, min(self.rows - 1, row))
        self.column = max(0, min(self.columns - 1, column))
        self.wrap_pending = False

    # --- the byte stream --------------------------------------------------------------------

    def feed(self, data):
        """Takes bytes; a sequence must not be split between two calls."""
        i = 0
        while i < len(data):
            byte = data[i]
            if byte == 0x1B:
                match = CSI.match(data, i) or OTHER_ESCAPE.match(data, i)
                if match is None:
                    self.unknown.append(data[i:i + 8])
                    i += 1
                    continue
                i = match.end()
                if match.re is CSI:
                    self._csi(match)
                else:
                    self._escape(match.group(0))
                continue
            if byte >= 0xC0:  # the first byte of a UTF-8 character
                length = 2 if byte < 0xE0 else 3 if byte < 0xF0 else 4
                self._put(data[i:i + length].decode("utf-8", errors="replace"))
                i += length
                continue
            i += 1
            if byte == 0x0D:
                self.column = 0
                self.wrap_pending = False
            elif byte == 0x0A:
                self._line_feed()
            elif byte == 0x08:
                self._move(self.row, self.column - 1)
            elif byte == 0x09:
                self._move(self.row, (self.column // 8 + 1) * 8)
            elif 0x20 <= byte < 0x7F:
                self._put(chr(byte))
            elif 0x80 <= byte < 0xC0:
                self.unknown.append(bytes([byte]))  # a stray continuation byte

    def _escape(self, sequence):
        final = sequence[1:2]
        if final == b"D":
            self._line_feed()
        elif final == b"E":
            self.column = 0
            self._line_feed()
        elif final == b"M":
            if self.row == self.top:
                self._scroll_down(self.top, 1)
            else:
                self._move(self.row - 1, self.column)
        elif final in (b"7", b"8", b"c"):
            self.unknown.append(sequence)

    def _csi(self, match):
        private, params, final = (match.group(1), match.group(2).decode(),
                                  match.group(3).decode())
        numbers = [int(p) if p else 0 for p in params.split(";")] if params else []
        n = numbers[0] if numbers and numbers[0] > 0 else 1
        if private:
            return  # modes (cursor, keypad, alternate screen): nothing is drawn
        row, column = self.row, self.column
        if final in "Hf":
            self._move((numbers[0] if numbers and numbers[0] else 1) - 1,
                       (numbers[1] if len(numbers) > 1 and numbers[1] else 1) - 1)
        elif final == "d":
            self._move(n - 1, column)
        elif final in "G`":
            self._move(row, n - 1)
        elif final == "A":
            self._move(row - n, column)
        elif final in "Be":
            self._move(row + n, column)
        elif final in "Ca":
            self._move(row, column + n)
        elif final == "D":
            self._move(row, column - n)
        elif final == "K":
            mode = numbers[0] if numbers else 0
            self._erase(row, column if mode == 0 else 0,
                        column + 1 if mode == 1 else self.columns)
        elif final == "X":
            self._erase(row, column, column + n)
        elif final == "@":
            line = self.grid[row]
            self.grid[row] = (line[:column] + [" "] * n + line[column:])[:self.columns]
            self.touched.add(row)
        elif final == "P":
            line = self.grid[row]
            self.grid[row] = (line[:column] + line[column + n:] + [" "] * n)[:self.columns]
            self.touched.add(row)
        elif final == "b":
            for _ in range(n):
                self._put(self.last)
        elif final == "J":
            mode = numbers[0] if numbers else 0
            if mode == 0:
                self._erase(row, column, self.columns)
                rows = range(row + 1, self.rows)
            elif mode == 1:
                self._erase(row, 0, column + 1)
                rows = range(0, row)
            else:
                rows = range(self.rows)
            for r in rows:
                self._erase(r, 0, self.columns)
        elif final in "LM":
            if self.top <= row <= self.bottom:
                (self._scroll_down if final == "L" else self._scroll_up)(row, n)
            self._move(row, 0)
        elif final == "S":
            self._scroll_up(self.top, n)
        elif final == "T":
            self._scroll_down(self.top, n)
        elif final == "r":
            top = (numbers[0] if numbers and numbers[0] else 1) - 1
            bottom = (numbers[1] if len(numbers) > 1 and numbers[1] else self.rows) - 1
            self.top, self.bottom = max(0, top), min(self.rows - 1, bottom)
            self._move(0, 0)
        elif final in "hl":
            if 4 in numbers:
                self.insert = final == "h"
            if set(numbers) - {4, 12, 34}:  # beside insert: echo and cursor visibility only
                self.unknown.append(match.group(0))
        elif final not in "mt":
            self.unknown.append(match.group(0))
