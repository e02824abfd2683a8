#include "support.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() : previous_(fs::current_path()) {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name()
                                       : std::string("scratch");
    for (char& c : name)
        if (c == '/') c = '_';
    path_ = fs::temp_directory_path() /
            ("labyrinth-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
             "-" + name);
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

std::string levelFile(int width, int height, std::string_view map, int x, int y,
                      std::string_view caption) {
    return std::to_string(width) + "\n" + std::to_string(height) + "\n" + std::string(map) +
           "\n" + std::to_string(x) + " " + std::to_string(y) + "\n" + std::string(caption) + "\n";
}

std::string levelList(std::initializer_list<const char*> names) {
    std::string out = std::to_string(names.size()) + "\n";
    for (const char* name : names) out += std::string(name) + "\n";
    return out;
}

static std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string row(int r) { return rtrim(testconsole::screen().text(r)); }

std::string text(int column, int r, int length) {
    return testconsole::screen().text(r, column, length);
}

std::uint16_t attributeAt(int column, int r) {
    return testconsole::screen().cell(column, r).attribute;
}

std::string screenDump() {
    std::string out;
    for (int r = 0; r < console::kRows; ++r) out += row(r) + "\n";
    return out;
}
