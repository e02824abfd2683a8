/*
 * Construction remembers the current directory before entering a randomly named temporary one;
 * destruction returns there and deletes the folder with everything in it.
 */
#include "scratch_dir.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace bench {

ScratchDir::ScratchDir() : previous_(fs::current_path()) {
    std::random_device random;
    path_ = fs::temp_directory_path() / ("labyrinth-bench-" + std::to_string(random()));
    fs::create_directories(path_);
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // Step out first, since some platforms refuse to remove the current directory; error codes
    // keep the destructor from throwing.
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

// An existing file of that name is replaced.
void ScratchDir::write(const std::string& name, std::string_view content) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

}  // namespace bench
