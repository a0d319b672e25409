// Replaces the global allocation operators of the test program so that a test
// can see how much one operation asked for, and make large requests fail.
#include "alloc_watch.hh"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> watching{false};
std::atomic<std::size_t> biggest{0};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> failLimit{0};
std::atomic<std::size_t> heldLimit{0};  // absolute bytes held; 0: none
// Bytes held by the program (usable sizes), always counted.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> heldAtStart{0};
std::atomic<std::size_t> highest{0};

void* allocate(std::size_t n) {
    const std::size_t limit = failLimit.load(std::memory_order_relaxed);
    if (limit != 0 && n > limit) throw std::bad_alloc();
    const std::size_t cap = heldLimit.load(std::memory_order_relaxed);
    if (cap != 0 && (n > cap || held.load(std::memory_order_relaxed) > cap - n)) throw std::bad_alloc();
    if (watching.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        std::size_t prev = biggest.load(std::memory_order_relaxed);
        while (n > prev && !biggest.compare_exchange_weak(prev, n)) {
        }
    }
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    const std::size_t now = held.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t prev = highest.load(std::memory_order_relaxed);
    while (now > prev && !highest.compare_exchange_weak(prev, now)) {
    }
    return p;
}

void release(void* p) {
    if (!p) return;
    held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

namespace allocwatch {
void start() {
    biggest = 0;
    allocations = 0;
    heldAtStart = held.load();
    highest = held.load();
    watching = true;
}
void stop() { watching = false; }
std::size_t largest() { return biggest.load(); }
std::size_t count() { return allocations.load(); }
std::size_t peak() {
    const std::size_t h = highest.load(), s = heldAtStart.load();
    return h > s ? h - s : 0;
}
void failAbove(std::size_t bytes) { failLimit = bytes; }
void capHeldAbove(std::size_t bytes) { heldLimit = bytes != 0 ? held.load() + bytes : 0; }
}  // namespace allocwatch

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return allocate(n); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
