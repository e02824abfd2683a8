#include "text_util.h"

#include <cstdio>

#include "console/display.h"

namespace check {

namespace {

// Characters that move or reorder what a terminal shows: C1 controls, the line and paragraph
// separators, and the bidirectional marks, embeddings, overrides and isolates.
bool inertOnlyEscaped(char32_t code) {
    // Called for decoded characters beyond ASCII only, so the first test stands for 0x80 to 0x9F
    // here.
    return code <= 0x9F || code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

void appendHex(std::string& out, const char* format, unsigned value) {
    char hex[12];
    std::snprintf(hex, sizeof hex, format, value);
    out += hex;
}

}  // namespace

std::string escaped(std::string_view text, bool escapeBackslash) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u < 0x80) {
            if (u < 0x20 || u == 0x7F || (u == '\\' && escapeBackslash))
                appendHex(out, "\\x%02X", u);
            else
                out += static_cast<char>(u);
            ++i;
            continue;
        }
        char32_t code = 0;
        const std::size_t length =
            static_cast<std::size_t>(console::decodeUtf8(text.substr(i), code));
        // No valid character starts here: this one byte is escaped and the scan goes on at the
        // next, so the loop moves forward on broken input too.
        if (length == 0) {
            appendHex(out, "\\x%02X", u);
            ++i;
        } else if (inertOnlyEscaped(code)) {
            appendHex(out, "\\u%04X", static_cast<unsigned>(code));
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

bool needsEscape(std::string_view text) {
    return escaped(text, false) != text;
}

std::string inQuotes(std::string_view text) {
    // Appended, not "'" + temporary: mingw's g++ 12 at -O3 takes that insertion at the front
    // for an overlapping copy (-Wrestrict).
    std::string out = "'";
    out += escaped(text);
    out += '\'';
    return out;
}

std::string shownName(std::string_view name) {
    return needsEscape(name) ? inQuotes(name) : std::string(name);
}

// Looks no further than the first digit: " -7x" passes, "- 7" does not, since no blank may follow
// the sign.
bool hasDigits(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

std::string plural(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

std::string coordinates(std::int64_t column, std::int64_t row) {
    // Appended, not "(" + a temporary: mingw's g++ 12 at -O3 takes that insertion at the front for
    // an overlapping copy (-Wrestrict).
    std::string out = "(";
    out += std::to_string(column);
    out += ", ";
    out += std::to_string(row);
    out += ')';
    return out;
}

std::string wrapped(std::string_view text, int width, std::string_view indent) {
    // Columns count characters: the text is escaped already, so every character is printable.
    const auto columns = [](std::string_view s) {
        std::size_t n = 0;
        // UTF-8 continuation bytes, 10xxxxxx, are left out, so a two-byte character counts as one
        // column.
        for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    };
    const std::size_t limit = width > 0 ? static_cast<std::size_t>(width) : 80;
    std::string out;
    std::string line;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t blank = text.find(' ', i);
        const std::string_view word =
            text.substr(i, blank == std::string_view::npos ? std::string_view::npos : blank - i);
        i = blank == std::string_view::npos ? text.size() : blank + 1;
        // Two blanks in a row give an empty word; skipping it makes one blank of them.
        if (word.empty()) continue;
        const std::string_view lead = out.empty() ? std::string_view{} : indent;
        // The 1 is the blank before the word: with limit 10, an indent of 2, a line of 4 and a
        // word of 4 make 11, so the line goes out first.
        if (!line.empty() && columns(lead) + columns(line) + 1 + columns(word) > limit) {
            out.append(lead).append(line) += '\n';
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
    }
    // Text without words still gives one line, a lone newline.
    if (!line.empty() || out.empty())
        out.append(out.empty() ? std::string_view{} : indent).append(line) += '\n';
    return out;
}

}  // namespace check
