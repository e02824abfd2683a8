#include "level/map_text.h"

namespace {

// Blocks double from a few bytes, for the short lines of most levels, up to a size at which
// the bookkeeping no longer counts.
constexpr std::int64_t kFirstBlock = 256;
constexpr std::int64_t kLargestBlock = std::int64_t{1} << 20;

}  // namespace

void MapText::closeLast(const char* at) {
    if (blocks_.empty()) return;
    Block& last = blocks_.back();
    size_ += (at - last.text.get()) - last.used;
    last.used = at - last.text.get();
}

MapText::Writer MapText::nextBlock(Writer writer) {
    closeLast(writer.at);
    const std::int64_t previous = blocks_.empty() ? 0 : blocks_.back().room;
    std::int64_t room = previous == 0              ? kFirstBlock
                        : previous < kLargestBlock ? previous * 2
                                                   : previous;
    // The reader stores no more than the line can hold, so the last block ends where it does.
    const std::int64_t left = most_ - size_;
    if (room > left) room = left > 0 ? left : 1;
    blocks_.push_back({std::unique_ptr<char[]>(new char[room]), room, 0});
    char* start = blocks_.back().text.get();
    return {start, start + room};
}

void MapText::finish(Writer writer) {
    closeLast(writer.at);
}
