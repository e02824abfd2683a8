// The game in words, for a player who cannot see the screen: what a turn changed, what a level
// screen and a banner show, and what lies around the player. The console hands the words on
// (console::announce); the page's screen-reader region speaks them.
#pragma once

#include <cstdint>
#include <string>

class Level;
class Player;

inline constexpr const char* kPromptWords = "Enter password, or hit enter to start a new game.";
inline constexpr const char* kGameOverWords = "GAME OVER. Press any key to continue.";
inline constexpr const char* kVictoryWords = "YOU WIN. Press any key to continue.";

// What a level screen shows: "Level 2: the caption.", after a completed level with its password
// first ("Way to go! Password: opal.").
std::string levelScreenWords(std::int32_t number, const char* caption, const char* password);

// One turn as the player sees it change: what the player stepped onto, and the hit points when
// they changed. Made before the move, told the square after it before the level's turn (which
// uses up a medkit), asked after the turn.
class TurnWatch {
public:
    explicit TurnWatch(const Player& player);
    void moved(const Level& level, const Player& player);
    std::string words(const Player& player) const;

private:
    std::int32_t x_, y_, hp_;
    std::int32_t steppedOnto_ = -1;  // the tile code of a square just stepped onto
};

// What lies next to the player in each direction, the hit points, and how far the nearest exit
// is: "Up: wall. Down: floor. Left: the edge. Right: flame. The exit is 2 right and 1 up. HP: 95."
// A secret wall is named a wall, as it looks until it is stepped into.
std::string describeSurroundings(const Level& level, const Player& player);
