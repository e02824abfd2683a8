#include "level/turns.h"

#include <cstring>

#include "console/console.h"
#include "level/level_list.h"

int nextTurnKey() {
    const std::uint32_t start = console::tickCount();
    for (;;) {
        if (console::keyWaiting()) {
            int code = console::readKey();
            while (code > kHighestTurnKey) code = console::readKey();
            return code;
        }
        const std::uint32_t elapsed = console::tickCount() - start;
        if (elapsed >= kTurnIntervalMs) return 0;
        console::waitForKey(kTurnIntervalMs - elapsed);
    }
}

std::int32_t passwordStart(const char* line, std::int32_t levelCount) {
    for (std::int32_t i = 1; i < levelCount && i < kLevelsWithPasswords; ++i)
        if (std::strncmp(line, kLevelPasswords[i], kPasswordLength) == 0) return i;
    return 0;
}
