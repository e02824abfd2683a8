// The two endings, character for character.
#include "level/banners.h"

// GAME OVER: lines 1 to 5 are each followed by a newline; line 6 carries its own two.
const char* const kGameOverBanner[kGameOverLines] = {
    "       __                                                                  ",
    "     //__\\           _  _   ___      __   _      _  ___   ___             ",
    "    //  _     /\\    / \\/ \\ /___/    //\\\\  \\\\    // /___/ /   \\     ",
    "    || |_\\   /  \\   |/\\/\\| |__     //  \\\\  \\\\  //  |___  | O /     ",
    "     \\\\__|| /    \\  ||  || |___    \\\\  //   \\\\//   |___  ||\xAF\\      ",
    "      \\__/ / _/\\_ \\ |_\\/_| \\___\\    \\\\//     \\/    \\___\\ |/ \\\\\n\n",
};

// YOU WIN: lines 1 to 6 are each followed by a newline; line 7, all blanks, carries its own.
const char* const kVictoryBanner[kVictoryLines] = {
    "    _    _                 _              _               _    ",
    "    \\\\  //  ___   _  _     \\\\            //   O          | |     ",
    "     \\\\//  // \\\\  \\||/      \\\\    /\\    //    _          | | ",
    "      //   || ||  ||||       \\\\  //\\\\  //    | |   ||/\\  |_|    ",
    "     //    || ||  |\\/|        \\\\//  \\\\//     | |   ||/\\\\  _      ",
    "    //     \\\\_//  \\__/         \\/    \\/      | |   || || |_|    ",
    "                                                                  \n",
};
