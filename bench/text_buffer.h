// A read-only stream buffer over text that is already in memory: the level reader reads it as it
// would read a file, with no copy and no disk in the measurement.
#pragma once

#include <streambuf>
#include <string_view>

namespace bench {

class TextBuffer : public std::streambuf {
public:
    explicit TextBuffer(std::string_view text) {
        // streambuf's interface takes char*, but nothing here ever writes through it.
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

}  // namespace bench
