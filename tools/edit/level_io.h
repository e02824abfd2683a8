// A level file to and from the model: read with exactly the game's reader, written in the five
// lines the game reads back into the same grid, start square and caption.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model.h"

namespace edit {

struct Loaded {
    Model model;
    bool crlf = false;  // the file's line ends, kept on saving
    // Where the game reads the file differently from its text, one line each. Empty when the
    // file is exactly what the editor would write.
    std::vector<std::string> notes;
    bool tooLarge = false;     // more cells than the editor holds: model is empty
    std::uint64_t digest = 0;  // of the bytes read, to tell a later change on disk
};

// The most of a level file the editor reads: all the game reads of a level it can hold.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

enum class Read { Ok, Missing, NotAFile, Failed };
// A file's bytes, at most kMaxFileBytes of them. It opens through the system layer's InputFile, so
// only a regular file opens and opening never blocks.
Read readFile(const std::string& path, std::string& bytes);

// The game's reading of a level file's bytes.
Loaded readLevel(const std::string& bytes);

// The five lines: width, height, map, start column and row, caption.
std::string writeLevel(const Model& model, bool crlf);
// writeLevel in three parts, so that the map can be kept a block at a time: the lines before
// the map, the map's characters for the cells from begin to end, and the rest from the map's
// line end on.
std::string levelHead(const Model& model, bool crlf);
void appendMap(const Model& model, std::size_t begin, std::size_t end, std::string& out);
std::string levelTail(const Model& model, bool crlf);

// What a save must change so that the game reads back exactly the level shown: a map whose
// last character would be a carriage return before the line end, a caption ending in one. Fixes
// the model in place (one step of the history) and says what it did; empty when nothing.
std::string makeWritable(Model& model);

}  // namespace edit
