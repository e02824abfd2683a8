// A fresh folder that is the working directory while the object lives: the game reads its level
// list and level files from the working directory. Used by the tests and the benchmarks.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class ScratchDir {
public:
    explicit ScratchDir(std::string_view label = "labyrinth-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    void write(const std::string& name, std::string_view content) const;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};
