// Helpers for every test binary (the game's, the checker's, the editor's, the soak): a scratch
// working directory with level files, reading files back, and reading the virtual screen of the
// test console.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/test_console.h"
#include "scratch_dir.h"

// A level file: width, height, map, start square and caption, LF line ends.
std::string levelFile(int width, int height, std::string_view map, int x, int y,
                      std::string_view caption);

// A level list naming the files in order.
std::string levelList(std::initializer_list<const char*> names);

// A row of the test console's screen, with trailing blanks removed.
std::string row(int r);
std::string text(int column, int r, int length);
std::uint16_t attributeAt(int column, int r);
// The three rows of the tile drawn with its top-left cell at (column, r), joined by '|', and the
// attributes of its nine cells row by row ("7,7,7;7,7,7;7,7,7;").
std::string tileRows(int column, int r);
std::string tileAttributes(int column, int r);
// The whole screen, rows joined with newlines and trailing blanks removed, for failure output.
std::string screenDump();
// True when some row of the screen holds the text.
bool onScreen(std::string_view needle);

// The whole file, byte for byte; empty when it does not open.
std::string readAll(const std::filesystem::path& path);

// Runs fn; returns the exit code the test console trapped, or -1 when the script ran out.
template <typename Fn>
int runUntilEnd(Fn&& fn) {
    try {
        fn();
    } catch (const testconsole::Exit& exit) {
        return exit.code;
    } catch (const testconsole::ScriptEnd&) {
        return -1;
    }
    return -2;
}
