// A fresh folder that is the working directory while the object lives: a Game reads its level
// list and level files from the working directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace bench {

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    void write(const std::string& name, std::string_view content) const;

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace bench
