/*
 * Waits for the key or timeout that makes a turn, and matches a typed line against the level
 * passwords.
 */
#include "level/turns.h"

#include <cstring>

#include "console/console.h"
#include "console/keys.h"
#include "level/level_list.h"

int nextTurnKey() {
    const std::uint32_t start = console::tickCount();
    for (;;) {
        if (console::keyWaiting()) {
            int code = console::readKey();
            // Codes above 100 are no turns; the game holds until a code of 100 or less.
            while (code > kHighestTurnKey) code = console::readKey();
            return code;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 4294967000 to 200 is
        // 496 ms.
        const std::uint32_t elapsed = console::tickCount() - start;
        if (elapsed >= kTurnIntervalMs) return console::keys::kNoKey;
        console::waitForKey(kTurnIntervalMs - elapsed);
    }
}

std::int32_t passwordStart(const char* line, std::int32_t levelCount) {
    // Starts at 1 because 0 means no match; both bounds keep the index within the list and the
    // password table.
    for (std::int32_t i = 1; i < levelCount && i < kLevelsWithPasswords; ++i)
        if (std::strncmp(line, kLevelPasswords[i], kPasswordLength) == 0) return i;
    return 0;
}
