// The heap in use by the process right now, for watching memory over a long run. Under
// AddressSanitizer its allocator answers; elsewhere glibc's mallinfo2. Where neither is there,
// nothing is measured. glibc counts the chunks its per-thread cache keeps as in use, so the
// figure wanders by a few hundred bytes unless that cache is off (GLIBC_TUNABLES=
// glibc.malloc.tcache_count=0, as the soak's ctest sets it).
#pragma once

#include <cstdint>
#include <optional>

std::optional<std::uint64_t> allocatedBytes();
