/*
 * Replaces the array forms of new and delete for the whole test program. allocate() lays out a
 * block as header, array and guard bytes and returns the address after the header; release() steps
 * back by the same distance, checks the guard and frees the block. The two must agree on this
 * layout, so change them together.
 */
#include "heap_guard.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define LABYRINTH_HEAP_GUARD_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LABYRINTH_HEAP_GUARD_OFF 1
#endif
#endif

namespace {

std::atomic<int> damagedArrays{0};

}  // namespace

namespace heapguard {

int damaged() {
    return damagedArrays.load();
}

}  // namespace heapguard

#ifndef LABYRINTH_HEAP_GUARD_OFF

namespace {

// The array's size sits in front of it, in a header that keeps new's alignment.
constexpr std::size_t kHeader = alignof(std::max_align_t) > 16 ? alignof(std::max_align_t) : 16;
constexpr std::size_t kGuard = 16;
constexpr unsigned char kPattern = 0xA5;

void* allocate(std::size_t size) noexcept {
    // Without this check a huge size would wrap around and malloc would return a block far too
    // small.
    if (size > SIZE_MAX - kHeader - kGuard) return nullptr;
    auto* base = static_cast<unsigned char*>(std::malloc(kHeader + size + kGuard));
    if (base == nullptr) return nullptr;
    std::memcpy(base, &size, sizeof size);
    std::memset(base + kHeader + size, kPattern, kGuard);
    return base + kHeader;
}

void release(void* array) noexcept {
    // Deleting null is legal, and there is no header to read.
    if (array == nullptr) return;
    auto* base = static_cast<unsigned char*>(array) - kHeader;
    std::size_t size;
    std::memcpy(&size, base, sizeof size);
    // One changed byte is enough; stopping there counts a damaged array once, however many bytes
    // were overwritten.
    for (std::size_t i = 0; i < kGuard; ++i) {
        if (base[kHeader + size + i] != kPattern) {
            ++damagedArrays;
            break;
        }
    }
    std::free(base);
}

}  // namespace

void* operator new[](std::size_t size) {
    if (void* array = allocate(size)) return array;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete[](void* array) noexcept {
    release(array);
}
void operator delete[](void* array, std::size_t) noexcept {
    release(array);
}
void operator delete[](void* array, const std::nothrow_t&) noexcept {
    release(array);
}

#endif
