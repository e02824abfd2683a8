/*
 * Counts live bytes by replacing the global operator new and delete. The new forms go through
 * allocate and the delete forms through release, which keep the running total in held, while
 * allocate also raises peak. markPeak sets mark and peak to that total, so it has to run before
 * the work whose peak peakSinceMark reports.
 */
#include "allocation_meter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> mark{0};

// Each block carries its size in front, so delete knows what it gives back; 16 bytes keep the
// block as aligned as malloc's.
constexpr std::size_t kHeader = 16;

// Returns null when malloc fails, before any counter changes; the nothrow forms pass that null on
// and allocateOrThrow turns it into bad_alloc.
void* allocate(std::size_t size) noexcept {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) return nullptr;
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t high = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads high, so the loop ends once this total is stored or another thread
    // has stored one at least as large.
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) noexcept {
    // Deleting null is legal, and a null pointer has no header in front of it to read.
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    held.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

void* allocateOrThrow(std::size_t size) {
    void* pointer = allocate(size);
    if (pointer == nullptr) throw std::bad_alloc();
    return pointer;
}

}  // namespace

namespace bench {

void markPeak() {
    // One read serves both stores, so the difference starts at zero. With 1000 bytes held here,
    // allocating 300, freeing them and allocating 200 leaves peak at 1300, and peakSinceMark gives
    // 300.
    const std::size_t now = held.load(std::memory_order_relaxed);
    mark.store(now, std::memory_order_relaxed);
    peak.store(now, std::memory_order_relaxed);
}

std::size_t peakSinceMark() {
    return peak.load(std::memory_order_relaxed) - mark.load(std::memory_order_relaxed);
}

}  // namespace bench

void* operator new(std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size) {
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* pointer) noexcept {
    release(pointer);
}
void operator delete[](void* pointer) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
