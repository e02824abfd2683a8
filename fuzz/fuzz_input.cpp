#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "level/level.h"
#include "level/text_reader.h"

namespace fuzz {

std::vector<std::string_view> splitParts(std::string_view input, std::size_t maxParts) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        const std::size_t at = input.find(kPartSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kPartSeparator.size());
    }
    if (maxParts > 0) parts.push_back(input);
    return parts;
}

std::vector<ScriptStep> parseScript(std::string_view bytes) {
    std::vector<ScriptStep> steps;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == kIdleByte && i + 1 < bytes.size()) {
            const auto length = static_cast<unsigned char>(bytes[++i]);
            steps.push_back({true, (length + 1u) * kIdleUnitMs});
        } else {
            steps.push_back({false, byte});
        }
    }
    return steps;
}

bool tooManyRows(std::string_view levelFile) {
    std::istringstream in{std::string(levelFile)};
    TextReader reader(in);
    return readGridSize(reader).height > kMaxFuzzedRows;
}

namespace {

// Removed again when the process ends normally; a crashed run leaves it for the post-mortem.
struct ScratchDirectory {
    std::filesystem::path path;
    ~ScratchDirectory() {
        if (path.empty()) return;
        std::error_code ignored;
        std::filesystem::current_path(path.parent_path(), ignored);
        std::filesystem::remove_all(path, ignored);
    }
};

ScratchDirectory scratch;

}  // namespace

void enterScratchDirectory() {
    namespace fs = std::filesystem;
    // Every run writes its files anew: in memory (/dev/shm, where there is one) that costs little,
    // on a disk the file system's truncation would take a third of the time.
    std::error_code none;
    const fs::path base =
        fs::is_directory("/dev/shm", none) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path dir = base / ("labyrinth-fuzz-" + std::to_string(random()));
        std::error_code error;
        // create_directory reports false for a directory that exists: the name is then taken.
        if (fs::create_directory(dir, error)) {
            fs::current_path(dir);
            scratch.path = dir;
            return;
        }
    }
    fail("a scratch directory could be created", __FILE__, __LINE__);
}

void putFile(const char* name, const std::string_view* content) {
    if (content == nullptr) {
        std::remove(name);
        return;
    }
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(content->data(), static_cast<std::streamsize>(content->size()));
    if (!out) fail("the input file could be written", __FILE__, __LINE__);
}

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz
