#include "fixture_levels.h"

#include "level/level.h"
#include "player/player.h"

namespace bench {

namespace {

// A room with a bit of everything a view can show. The player walks between (3, 3) and (4, 3),
// which are floor; no flame is next to that path, so standing there costs no hit points.
constexpr const char* kRoom[kRoomRows] = {
    "111111111111", "100020003001", "102000000041", "100000000001",
    "100600020001", "100000000001", "103000200031", "111111111111",
};

// The room nearest the middle that lies wholly inside the grid.
int middleRoom(int size, int roomSize) {
    const int rooms = size / roomSize;
    return rooms > 0 ? (rooms - 1) / 2 : 0;
}

}  // namespace

std::string roomMap(int width, int height) {
    std::string map;
    map.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) map += kRoom[row % kRoomRows][col % kRoomColumns];
    return map;
}

int startColumn(int width) {
    return middleRoom(width, kRoomColumns) * kRoomColumns + kStartColumn;
}
int startRow(int height) {
    return middleRoom(height, kRoomRows) * kRoomRows + kStartRow;
}

std::string roomLevel(int width, int height) {
    return std::to_string(width) + "\n" + std::to_string(height) + "\n" + roomMap(width, height) +
           "\n" + std::to_string(startColumn(width)) + " " + std::to_string(startRow(height)) +
           "\nA benchmark room\n";
}

void viewRoom(Level& level) {
    level.viewLeft = level.player->x - kStartColumn;
    level.viewRight = level.viewLeft + kRoomColumns - 1;
    level.viewTop = level.player->y - kStartRow;
    level.viewBottom = level.viewTop + kRoomRows - 1;
}

}  // namespace bench
