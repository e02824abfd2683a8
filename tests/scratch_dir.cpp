/*
 * Gives a test its own temporary folder and makes it current, so relative names resolve there. The
 * current folder belongs to the whole process, so nested objects must end in reverse order.
 */
#include "scratch_dir.h"

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchDir::ScratchDir(std::string_view label) : previous_(fs::current_path()) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    // The counter keeps names apart within one process even if the random number repeats.
    path_ = fs::temp_directory_path() / (std::string(label) + "-" + std::to_string(random()) +
                                         "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, std::string_view content) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}
