// Small text helpers for the reports. Everything that comes from a file (captions, map
// characters, names) goes out through escaped(), so that no byte of a level can drive the
// terminal the report is read in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace check {

// Bytes as the checker prints them: printable text (ASCII and valid UTF-8) as it is; control
// characters (C0, DEL, C1 raw or UTF-8 encoded), invalid UTF-8, line and paragraph separators and
// the bidirectional controls as visible escapes, \xNN for a byte and \uNNNN for a character.
// With escapeBackslash a backslash is written \x5C, so that the escapes cannot be confused with
// text.
std::string escaped(std::string_view bytes, bool escapeBackslash = true);
// Whether escaped() would change the text (a backslash does not count).
bool needsEscape(std::string_view bytes);
// Text as the reports quote it: between single quotes, escaped.
std::string inQuotes(std::string_view text);
// A file name for the FILE:LINE:COL: prefix: as it is when nothing in it needs escaping, so
// editors can jump to it, otherwise quoted and escaped.
std::string shownName(std::string_view name);

// Whether a number field finds any digit: blanks, then a sign, then a digit.
bool hasDigits(std::string_view text);
std::string plural(std::int64_t n, const char* one, const char* many);
// A square of the grid as the reports and the editor write it: (column, row), from 0.
std::string coordinates(std::int64_t column, std::int64_t row);

// Prose wrapped at blanks to lines of at most width columns (a word longer than a line stands on
// its own line); later lines start with indent. Every line ends with a newline.
std::string wrapped(std::string_view text, int width, std::string_view indent = "");

}  // namespace check
