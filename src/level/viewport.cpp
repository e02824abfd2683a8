// The viewport follows the player: it shifts by one square whenever the player comes within one
// square of an edge, and recentres on the player when it stands on or beyond an edge.
#include "level/level.h"
#include "player/player.h"

void Level::recentre(std::int32_t x, std::int32_t y) {
    viewLeft = x - 5;
    viewRight = x + 5;
    viewTop = y - 3;
    viewBottom = y + 3;
}

void Level::scrollView() {
    const std::int32_t x = player->x;
    const std::int32_t y = player->y;
    if (x < viewLeft + 2) {
        if (x < viewLeft + 1) recentre(x, y);
        --viewLeft;
        --viewRight;
    }
    if (x + 2 > viewRight) {
        if (x + 1 > viewRight) recentre(x, y);
        ++viewLeft;
        ++viewRight;
    }
    if (y < viewTop + 2) {
        if (y < viewTop + 1) recentre(x, y);
        --viewTop;
        --viewBottom;
    }
    if (y + 2 > viewBottom) {
        if (y + 1 > viewBottom) recentre(x, y);
        ++viewTop;
        ++viewBottom;
    }
}
