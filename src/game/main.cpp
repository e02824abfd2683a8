#include "game/game.h"

int main() { run(); }
