// Why a replay is refused as no run of the game: played back, the game read one of its keys with
// its clock already past the key's tick, which no recording of the game can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The key by its index in the replay's keys, with its line in the file (Replay::keyLines), its
// recorded tick and the game's clock when the game read it.
std::string refusedKeyReason(const std::vector<std::uint32_t>& keyLines, std::size_t key,
                             std::uint32_t tick, std::uint32_t clock);
