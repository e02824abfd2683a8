// Counts the bytes the program holds from operator new, and the most it held since a mark: the
// peak memory of one piece of work, without the allocator's own overhead. Linking
// allocation_meter.cpp replaces the global operator new and delete.
#pragma once

#include <cstddef>

namespace bench {

// Starts a new peak from what is held now.
void markPeak();
// The most held at any moment since the mark, less what was held at the mark.
std::size_t peakSinceMark();

}  // namespace bench
