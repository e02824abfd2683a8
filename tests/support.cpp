/*
 * Builds level files and lists as text and reads the test console's screen back as strings, so a
 * test can compare a whole row or tile with one literal. Whole-row reads lose their trailing
 * blanks, while reads by column and length keep them, as tiles made of blanks need.
 */
#include "support.h"

#include <fstream>
#include <iterator>

std::string levelFile(int width, int height, std::string_view map, int x, int y,
                      std::string_view caption) {
    // The map goes in unchecked against width and height, so tests can also write levels that do
    // not fit.
    return std::to_string(width) + "\n" + std::to_string(height) + "\n" + std::string(map) +
           "\n" + std::to_string(x) + " " + std::to_string(y) + "\n" + std::string(caption) + "\n";
}

std::string levelList(std::initializer_list<const char*> names) {
    std::string out = std::to_string(names.size()) + "\n";
    for (const char* name : names) out += std::string(name) + "\n";
    return out;
}

static std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string row(int r) { return rtrim(testconsole::screen().text(r)); }

std::string text(int column, int r, int length) {
    return testconsole::screen().text(r, column, length);
}

std::uint16_t attributeAt(int column, int r) {
    return testconsole::screen().cell(column, r).attribute;
}

std::string tileRows(int column, int r) {
    return text(column, r, 3) + "|" + text(column, r + 1, 3) + "|" + text(column, r + 2, 3);
}

std::string tileAttributes(int column, int r) {
    std::string out;
    for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 3; ++dx)
            out += std::to_string(attributeAt(column + dx, r + dy)) + (dx == 2 ? ";" : ",");
    return out;
}

std::string screenDump() {
    std::string out;
    for (int r = 0; r < console::kRows; ++r) out += row(r) + "\n";
    return out;
}

// Searches row by row in trimmed rows: text that runs over a row's end, or a needle's blanks at
// that end, is not found.
bool onScreen(std::string_view needle) {
    for (int r = 0; r < console::kRows; ++r)
        if (row(r).find(needle) != std::string::npos) return true;
    return false;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
