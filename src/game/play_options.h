// The options beside the level folder: --pack (play or list the installed packs), --record
// (write the run down) and --replay (play one back, --speed times faster).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/replay.h"

// The exit code of a command line the game refuses.
inline constexpr int kUsageExitCode = 2;

struct PlayOptions {
    std::string packFolder;  // the folder of --pack NAME, played as a named DIR
    std::string pack;        // NAME
    std::string record;      // the file --record writes, made absolute before the game moves
    bool replaying = false;
    std::string replayFile;  // as named on the command line, for messages
    Replay replay;
    std::uint32_t speed = 1;
};

// Takes these options out of the arguments, leaving the level folder if any (a pack's folder in
// place of --pack NAME). A result is an exit code: the list of packs (0) or a refused call (2).
std::optional<int> takePlayOptions(std::vector<std::string_view>& arguments,
                                   const std::filesystem::path& program, PlayOptions& options,
                                   std::ostream& out, std::ostream& err);

// Once the game knows its level folder (empty: the working directory): starts the recording, or
// checks that the replay was made on these levels and starts playing it back. A result is an
// exit code (2) with a message.
std::optional<int> startPlayOptions(PlayOptions& options, const std::filesystem::path& folder,
                                    std::ostream& err);
