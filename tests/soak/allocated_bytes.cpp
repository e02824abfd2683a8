/*
 * Picks at compile time which allocator reports the heap in use, or reports nothing.
 */
#include "allocated_bytes.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature, while GCC defines __SANITIZE_ADDRESS__.
#define LABYRINTH_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LABYRINTH_SOAK_ASAN 1
#endif

#if defined(LABYRINTH_SOAK_ASAN)
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// g++'s runtime has the function, but Debian ships the header only with clang.
#include <cstddef>
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

std::optional<std::uint64_t> allocatedBytes() {
#if defined(LABYRINTH_SOAK_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // mallinfo2 arrived in glibc 2.33; its fields are size_t, where the older mallinfo has int
    // fields that can wrap.
    return mallinfo2().uordblks;
#else
    return std::nullopt;
#endif
}
