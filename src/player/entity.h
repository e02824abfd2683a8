// What the player and the two sprites have in common: a square in the grid and a level.
#pragma once

#include <cstdint>

class Level;

class Entity {
public:
    Entity(std::int32_t column, std::int32_t row) : x(column), y(row) {}

    std::int32_t x;
    std::int32_t y;
    Level* level = nullptr;  // not owned; only the player's is ever set
};
