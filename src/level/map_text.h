// The characters of a map line as they are read: held in blocks that grow with the line, so a
// line takes memory by what it holds, whatever size its header promises, and is never copied to
// grow.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class MapText {
public:
    // most: the most characters the line can hold; no block reaches beyond it, so a full line
    // takes no room it does not fill.
    explicit MapText(std::int64_t most) : most_(most) {}

    // Filling: the writer keeps its place in two pointers of its own, which a tight loop holds in
    // registers (passed by value, so that no write of a character can be taken to change them).
    // When `at` reaches `end`, nextBlock ends the block there and gives the next one; finish
    // ends the last block.
    struct Writer {
        char* at = nullptr;
        char* end = nullptr;
    };
    Writer nextBlock(Writer writer);
    void finish(Writer writer);

    std::int64_t size() const { return size_; }
    // Calls fn(characters, count) for every block in order.
    template <typename Fn>
    void forEachBlock(Fn&& fn) const {
        for (const Block& block : blocks_) fn(block.text.get(), block.used);
    }

private:
    struct Block {
        std::unique_ptr<char[]> text;
        std::int64_t room = 0;
        std::int64_t used = 0;
    };
    void closeLast(const char* at);

    std::vector<Block> blocks_;
    std::int64_t size_ = 0;
    std::int64_t most_;
};
