// Where the game's keys and clock come from: the backend (the player at the keyboard), the
// backend with every key the game reads written down (a recording), or a recording played back.
// A recording notes each key with the game's clock when the game read it; played back, the same
// keys at the same ticks give the same turns, timed turns and rest, because the recording's
// clock drives the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace console {

// A key code as the game read it, and the game's tick at that moment.
struct TimedKey {
    std::uint32_t tick = 0;
    int code = 0;
};

// While recording, the game's clock moves only where the game waits: by the whole wait when no
// key came, by the time a key took to come, never while a turn runs. Every key the game reads
// goes to onKey; onEnd gets the tick and exit code when the game ends the process.
struct Recording {
    std::function<void(const TimedKey&)> onKey;
    std::function<void(std::uint32_t tick, int code)> onEnd;
};
void startRecording(Recording recording);

// A recording played back. shown: the screen is presented, and waits take real time divided by
// speed; the keyboard is looked at before every recorded key, however many share a tick, and any
// key on it stops the playback (onStopped). Not shown: nothing waits for real. When the keys are
// used up and the game waits again, the run ended there (onCutOff): a recording of a run that
// was cut off ends so, its last screen shown until a key. A key whose tick lies before the
// game's clock when the game reads it is one the game could not have read then: the keys are no
// run of the game, and the playback is refused there (onRefused, with the key's index, its tick
// and the clock), ending the process with kRefusedPlaybackExitCode.
struct Playback {
    std::vector<TimedKey> keys;
    bool shown = true;
    std::uint32_t speed = 1;
    std::function<void()> onCutOff;
    std::function<void()> onStopped;
    std::function<void(std::size_t key, std::uint32_t tick, std::uint32_t clock)> onRefused;
};
void startPlayback(Playback playback);

// As for a command line the game refuses.
inline constexpr int kRefusedPlaybackExitCode = 2;

// How many recorded keys the playback has handed to the game so far.
std::size_t playbackKeysRead();

}  // namespace console
