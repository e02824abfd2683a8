// The heap in use by the process right now, for watching memory over a long run. Under
// AddressSanitizer its allocator answers; elsewhere glibc's mallinfo2. Where neither is there,
// nothing is measured.
#pragma once

#include <cstdint>
#include <optional>

std::optional<std::uint64_t> allocatedBytes();
