#include "message_lines.h"

#include <algorithm>
#include <utility>

#include "console/console.h"
#include "screen_text.h"

namespace edit {

namespace {

constexpr std::string_view kLeftOut = "...";
// Only a word longer than this is taken for a name that may be shortened (a word of the
// language never is), and never below kShortestWord: a few characters of each end and the mark.
constexpr std::size_t kNameLength = 16;
constexpr std::size_t kShortestWord = 9;

std::size_t wordEnd(std::string_view text, std::size_t at) {
    const std::size_t end = text.find(' ', at);
    return end == std::string_view::npos ? text.size() : end;
}

// The longest run of the text without a blank: where it starts and how long it is.
std::pair<std::size_t, std::size_t> longestWord(std::string_view text) {
    std::pair<std::size_t, std::size_t> longest{0, 0};
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == ' ') continue;
        const std::size_t end = wordEnd(text, at);
        if (end - at > longest.second) longest = {at, end - at};
        at = end;
    }
    return longest;
}

}  // namespace

std::vector<std::string> wrapLines(std::string_view text, int width) {
    std::vector<std::string> lines;
    if (width <= 0) return lines;
    const auto room = static_cast<std::size_t>(width);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t length = std::min(room, text.size() - at);
        if (at + length < text.size() && text[at + length] != ' ') {
            // Break at the last blank of the line, unless the word after it could not fit a
            // line of its own either: then the line is filled and the word goes on below.
            const std::size_t blank = text.rfind(' ', at + length);
            if (blank != std::string_view::npos && blank > at &&
                wordEnd(text, blank + 1) - (blank + 1) <= room)
                length = blank - at;
        }
        std::string_view line = text.substr(at, length);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.emplace_back(line);
        at += length;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    return lines;
}

std::string middleShortened(std::string_view name, std::size_t cells) {
    if (name.size() <= cells) return std::string(name);
    if (cells <= kLeftOut.size()) return std::string(kLeftOut.substr(0, cells));
    // The end keeps the odd cell: it holds the file's own name.
    const std::size_t kept = cells - kLeftOut.size();
    const std::size_t head = kept / 2;
    return std::string(name.substr(0, head)) + std::string(kLeftOut) +
           std::string(name.substr(name.size() - (kept - head)));
}

std::vector<std::string> fitLines(std::string_view text, int width, int rows) {
    std::string fitted(text);
    std::vector<std::string> lines = wrapLines(fitted, width);
    while (static_cast<int>(lines.size()) > rows) {
        const auto [start, length] = longestWord(fitted);
        if (length <= kNameLength) break;
        // Shorten by what overflows the rows at least, and a cell or more each time round.
        const std::size_t capacity = static_cast<std::size_t>(std::max(rows, 0) * width);
        const std::size_t over = fitted.size() > capacity ? fitted.size() - capacity : 1;
        const std::size_t keep =
            std::max(kShortestWord, length > over + kLeftOut.size() ? length - over : 0);
        fitted = fitted.substr(0, start) + middleShortened(fitted.substr(start, length), keep) +
                 fitted.substr(start + length);
        lines = wrapLines(fitted, width);
    }
    if (static_cast<int>(lines.size()) > rows) {
        // Words of their shortest and still too many: the last row says the rest is left out.
        lines.resize(static_cast<std::size_t>(std::max(rows, 0)));
        if (!lines.empty()) {
            std::string& last = lines.back();
            const std::size_t room = width > 3 ? static_cast<std::size_t>(width) - 3 : 0;
            last = last.substr(0, std::min(last.size(), room)) + std::string(kLeftOut);
        }
    }
    return lines;
}

int drawMessage(int column, int lastRow, int rows, int width, std::uint16_t attribute,
                std::string_view text) {
    // The last cell of the screen is never written (screen_text.h), so a message that ends
    // there is fitted one cell narrower.
    if (lastRow == console::kRows - 1) width = std::min(width, console::kColumns - 1 - column);
    const std::vector<std::string> lines = fitLines(text, width, rows);
    int row = lastRow - static_cast<int>(lines.size()) + 1;
    const int first = row;
    // Each row blanked to the width, so that nothing drawn there before shows through.
    for (std::string line : lines) {
        line.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
        rowText(column, row++, attribute, line, width);
    }
    return first;
}

}  // namespace edit
