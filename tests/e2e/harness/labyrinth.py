"""What the game shows the player, the same on every platform: its texts, banners, glyphs and
colours."""

COLUMNS, ROWS = 80, 25
PROMPT = "Enter password, or hit enter to start a new game: "
PAUSE = "Press any key to continue . . . "
HINT = "Please make the terminal at least 80 x 25"

GAME_OVER = [
    '       __',
    '     //__\\           _  _   ___      __   _      _  ___   ___',
    '    //  _     /\\    / \\/ \\ /___/    //\\\\  \\\\    // /___/ /   \\',
    '    || |_\\   /  \\   |/\\/\\| |__     //  \\\\  \\\\  //  |___  | O /',
    '     \\\\__|| /    \\  ||  || |___    \\\\  //   \\\\//   |___  ||¯\\',
    '      \\__/ / _/\\_ \\ |_\\/_| \\___\\    \\\\//     \\/    \\___\\ |/ \\\\',
    '',
    PAUSE.rstrip(),
]
YOU_WIN = [
    '    _    _                 _              _               _',
    '    \\\\  //  ___   _  _     \\\\            //   O          | |',
    '     \\\\//  // \\\\  \\||/      \\\\    /\\    //    _          | |',
    '      //   || ||  ||||       \\\\  //\\\\  //    | |   ||/\\  |_|',
    '     //    || ||  |\\/|        \\\\//  \\\\//     | |   ||/\\\\  _',
    '    //     \\\\_//  \\__/         \\/    \\/      | |   || || |_|',
    '',
    PAUSE.rstrip(),
]

# Colours by the Windows console numbers the game draws with (bit 0 blue, 1 green, 2 red,
# 3 intensity) turned into terminal colour numbers (1 red, 2 green, 4 blue, 8 bright).
BLACK, RED, GREY, DARK_GREY, BRIGHT_RED, YELLOW, BRIGHT_BLUE, BRIGHT_WHITE = 0, 1, 7, 8, 9, 11, 12, 15

PLAYER_FRAMES = [[" 0>", "<| ", "' \\"], ["<0 ", " |>", "/ '"]]
FLAME_FRAMES = [[" ^ ", "^ ^", " ^ "], ["^ ^", "  ^", " ^ "], ["  ^", "^^ ", "^  "]]
EXIT_GLYPH = ["/*\\", "|*|", "\\*/"]
