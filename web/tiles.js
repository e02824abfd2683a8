// The squares as the game draws them (src/level/level_draw.cpp, sprites.cpp, the player's first
// frame): three rows of runs, each run a Windows console attribute (background x 16 + foreground)
// and its text. The browser cases compare these with the cells the game itself paints.
'use strict';

const labyrinthTiles = [
  {name: 'floor', rows: [[[7, '   ']], [[7, '   ']], [[7, '   ']]]},
  {name: 'wall', rows: [[[0x77, '   ']], [[0x77, '   ']], [[0x77, '   ']]]},
  {name: 'flame (costs 5 HP a turn)', rows: [[[12, ' ^ ']], [[12, '^ ^']], [[12, ' ^ ']]]},
  {name: 'secret wall (looks like a wall, walk through it)',
   rows: [[[0x77, '   ']], [[0x77, '   ']], [[0x77, '   ']]]},
  {name: 'exit', rows: [[[9, '/*\\']], [[9, '|*|']], [[9, '\\*/']]]},
  {name: 'medkit (50 HP, once)', rows: [[[0xFF, ' '], [0x44, ' '], [0xFF, ' ']], [[0x44, '   ']],
                                        [[0xFF, ' '], [0x44, ' '], [0xFF, ' ']]]},
  {name: 'you', rows: [[[14, ' 0>']], [[14, '<| ']], [[14, "' \\"]]]},
];
