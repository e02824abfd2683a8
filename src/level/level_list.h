// The level list: the number of levels on its first line, then one level file name per line.
// The game, the level checker and the level editor all read it through readLevelList.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>

#include "level/text_reader.h"

inline constexpr const char* kLevelListFile = "initialator.txt";
inline constexpr int kLevelCountFieldSize = 5;  // at most 4 characters
inline constexpr int kLevelNameFieldSize = 19;  // at most 18 characters
inline constexpr int kLevelFileBufferSize = kLevelNameFieldSize + 1;

// The passwords that start a new game at a later level, by the index of the level in the list:
// level 1 has none, and neither has any level after the last named here.
inline constexpr const char* kLevelPasswords[] = {"", "opal", "wren"};
inline constexpr int kLevelsWithPasswords = static_cast<int>(std::size(kLevelPasswords));

struct LevelFileName {
    char text[kLevelFileBufferSize] = {};
};

struct LevelList {
    // From the first line; 0 or less names no levels.
    std::int32_t count = 0;
    // One name per level, count of them when count is above 0. A name the list does not give
    // (the list ended, or an earlier line was too long) is empty.
    std::unique_ptr<LevelFileName[]> names;
};

// Reads the count and the names by the field rules; lines after the last name are not read.
LevelList readLevelList(TextReader& reader);

// The same from the level list in a folder (empty: the working directory); false when the list
// does not open.
bool readLevelList(const std::filesystem::path& folder, LevelList& list);

// Where a program playing the levels of a folder opens a file by name: the list, or a name the
// list gives, as if the game had been started in that folder (an absolute name stays as it is).
std::filesystem::path inLevelFolder(const std::filesystem::path& folder, const char* name);
