// When a turn happens, which level a password starts and how a run tells its ending: the rules
// the game plays by and the tools that replay or play-test its runs share.
#pragma once

#include <cstdint>

inline constexpr int kPasswordFieldSize = 10;  // the password line keeps at most 9 characters
inline constexpr int kPasswordLength = 4;      // only the first four characters count
inline constexpr std::uint32_t kLevelScreenMs = 3000;
inline constexpr std::uint32_t kTurnIntervalMs = 1000;
inline constexpr int kHighestTurnKey = 100;  // codes above it are not turns
// The environment variable that names a file for the game to write "won" or "game over" into
// as it shows its banner, for a program that runs the game without seeing its screen.
inline constexpr const char* kEndingFileVariable = "LABYRINTH_ENDING_FILE";

// Waits for the next turn: a key of code 100 or less, or 0 when 1000 ms pass without one. Codes
// above 100 are dropped, and the game holds until a code of 100 or less comes.
int nextTurnKey();

// The index of the level a password line starts, by its first four characters: 0 for none, or
// for a password of a level the list does not have.
std::int32_t passwordStart(const char* line, std::int32_t levelCount);
