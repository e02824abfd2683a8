// The replay reader: any bytes are read as a replay file. What it accepts must be a replay the
// console can play back safely: ticks that never go back, key codes in range, no more keys than
// a replay holds, each with its line, names the level folder can hold; what it refuses must say
// why.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "level/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ReplayReading reading = parseReplay(text);
    if (!reading.error.empty()) {
        FUZZ_CHECK(reading.error.size() < 200);
        for (const char c : reading.error) FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
        return 0;
    }
    const Replay& replay = reading.replay;
    FUZZ_CHECK(!replay.files.empty());
    for (const ReplayFile& file : replay.files)
        FUZZ_CHECK(!file.name.empty() && file.name.size() < 64);
    for (const char c : replay.pack) FUZZ_CHECK(c != '/' && c != '.' && c != '\\');
    FUZZ_CHECK(replay.keys.size() <= kMostReplayKeys);
    FUZZ_CHECK(replay.keyLines.size() == replay.keys.size());
    std::uint32_t last = 0;
    std::uint32_t lastLine = 0;
    for (std::size_t i = 0; i < replay.keys.size(); ++i) {
        const console::TimedKey& key = replay.keys[i];
        FUZZ_CHECK(key.tick >= last && key.tick <= kMostReplayTick);
        FUZZ_CHECK(key.code >= -1 && key.code <= 0xFF);
        FUZZ_CHECK(replay.keyLines[i] >= lastLine && replay.keyLines[i] > replay.files.size());
        last = key.tick;
        lastLine = replay.keyLines[i];
    }
    if (replay.ended) FUZZ_CHECK(replay.endTick >= last && replay.cut.empty());
    return 0;
}
