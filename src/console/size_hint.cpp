/*
 * Fills each line greedily with whole words; a word wider than the terminal, or too many lines,
 * gives up the sentence for the shorter fallbacks.
 */
#include "console/size_hint.h"

#include "console/console.h"

namespace console {

std::vector<std::string> sizeHintLines(int columns, int rows) {
    const std::string size = std::to_string(kColumns) + " x " + std::to_string(kRows);
    const std::string words[] = {"Please", "make", "the", "terminal", "at", "least", size};
    std::vector<std::string> lines;
    bool fits = true;
    for (const std::string& word : words) {
        if (static_cast<int>(word.size()) > columns) {
            fits = false;
            break;
        }
        // The 1 is the joining blank: at 11 columns "Please make" (6 + 1 + 4) just fits and "the"
        // starts a new line.
        if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + word.size()) <= columns)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    if (fits && static_cast<int>(lines.size()) <= rows) return lines;
    if (static_cast<int>(size.size()) <= columns && rows >= 1) return {size};
    return {};
}

}  // namespace console
