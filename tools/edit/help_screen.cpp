#include "help_screen.h"

#include <algorithm>

#include "console/console.h"
#include "message_lines.h"
#include "screen_text.h"

namespace edit {

namespace {

constexpr std::uint16_t kText = 7;
constexpr std::uint16_t kBright = 15;
constexpr std::string_view kGoBack = "any key goes back";
constexpr int kIndent = 1;
constexpr int kGap = 2;  // between the columns

// One entry as the rows it takes in a column of the given width.
std::vector<std::string> entryLines(const HelpEntry& entry, int keysWidth, int width) {
    std::vector<std::string> lines;
    const std::string pad(static_cast<std::size_t>(keysWidth), ' ');
    for (const std::string& line : wrapLines(entry.help, width - keysWidth)) {
        std::string keys = lines.empty() ? std::string(entry.keys) : std::string();
        keys.resize(static_cast<std::size_t>(keysWidth), ' ');
        lines.push_back(keys + line);
    }
    if (lines.empty()) lines.push_back(std::string(entry.keys));
    return lines;
}

// The rows a column of entries takes with its keys keysWidth wide.
int columnRows(std::span<const HelpEntry> entries, int keysWidth, int width) {
    int rows = 0;
    for (const HelpEntry& entry : entries)
        rows += static_cast<int>(entryLines(entry, keysWidth, width).size());
    return rows;
}

// The entries laid into columns of rows rows each; false when they do not all fit. Each column's
// keys are as wide as its own widest and a blank, so that a long key in one column leaves the
// help lines of the other their room.
bool layColumns(std::span<const HelpEntry> entries, int columns, int rows,
                std::vector<std::string>& out) {
    const int width = (console::kColumns - kIndent) / columns - kGap;
    out.assign(static_cast<std::size_t>(rows), std::string());
    std::size_t first = 0;
    for (int column = 0; column < columns && first < entries.size(); ++column) {
        // As many entries as the column holds, at the keys' width they need together.
        std::size_t end = first;
        int keysWidth = 0;
        while (end < entries.size()) {
            const int wider =
                std::max(keysWidth, static_cast<int>(entries[end].keys.size()) + 1);
            if (columnRows(entries.subspan(first, end + 1 - first), wider, width) > rows) break;
            keysWidth = wider;
            ++end;
        }
        if (end == first) return false;  // one entry taller than a column
        const std::size_t at = static_cast<std::size_t>(kIndent + column * (width + kGap));
        int row = 0;
        for (const HelpEntry& entry : entries.subspan(first, end - first)) {
            for (const std::string& line : entryLines(entry, keysWidth, width)) {
                std::string& text = out[static_cast<std::size_t>(row++)];
                text.resize(at, ' ');
                text += line;
            }
        }
        first = end;
    }
    return first == entries.size();
}

}  // namespace

std::vector<std::string> helpRows(std::string_view title, std::span<const HelpEntry> entries,
                                  std::span<const std::string_view> notes) {
    std::string top(title);
    top.resize(static_cast<std::size_t>(console::kColumns - 1) - kGoBack.size(), ' ');
    top += kGoBack;
    std::vector<std::string> rows{top, std::string()};
    // The notes below after a blank row.
    const int room = console::kRows - 2 - (notes.empty() ? 0 : static_cast<int>(notes.size()) + 1);
    std::vector<std::string> body;
    if (!layColumns(entries, 1, room, body)) layColumns(entries, 2, room, body);
    while (!body.empty() && body.back().empty()) body.pop_back();
    rows.insert(rows.end(), body.begin(), body.end());
    if (!notes.empty()) {
        rows.resize(static_cast<std::size_t>(console::kRows) - notes.size());
        for (std::string_view note : notes) rows.emplace_back(note);
    }
    return rows;
}

void drawHelpScreen(std::string_view title, std::span<const HelpEntry> entries,
                    std::span<const std::string_view> notes) {
    int row = 0;
    for (const std::string& line : helpRows(title, entries, notes)) {
        rowText(0, row, row == 0 ? kBright : kText, line, console::kColumns);
        ++row;
    }
}

}  // namespace edit
