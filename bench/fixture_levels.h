// Generated levels for the benchmarks. Every level is tiled from one 12 × 8 room, so the view of
// the room the player stands in looks the same on a level of any size: the turn costs compare
// like with like.
#pragma once

#include <cstdint>
#include <string>

class Level;

namespace bench {

inline constexpr int kRoomColumns = 12;
inline constexpr int kRoomRows = 8;
// Where the player stands in its room; one square to the right is floor as well.
inline constexpr int kStartColumn = 3;
inline constexpr int kStartRow = 3;

// The map line: width × height digits, row after row.
std::string roomMap(int width, int height);
// A whole level file of that map, the player in the room nearest the middle.
std::string roomLevel(int width, int height);
// The square the player starts on in roomLevel(width, height).
int startColumn(int width);
int startRow(int height);
// Puts the view on the player's room, as a walk there from a level's first room would leave it:
// the same 12 × 8 tiles on every size.
void viewRoom(Level& level);

}  // namespace bench
