/*
 * Builds the message for a refused key, leaving out the line number when the index lies past
 * keyLines instead of reading beyond the vector.
 */
#include "level/replay_refusal.h"

std::string refusedKeyReason(const std::vector<std::uint32_t>& keyLines, std::size_t key,
                             std::uint32_t tick, std::uint32_t clock) {
    const std::string line =
        key < keyLines.size() ? "line " + std::to_string(keyLines[key]) + ": " : "";
    return line + "the key at tick " + std::to_string(tick) +
           " comes before the game could read it (its clock stood at " + std::to_string(clock) +
           " ms): this is no run of the game";
}
