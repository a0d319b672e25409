// Replaces the global allocation operators of the test program so that a test
// can see how much one operation asked for.
#include "alloc_watch.hh"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> watching{false};
std::atomic<std::size_t> biggest{0};
std::atomic<std::size_t> allocations{0};

void* allocate(std::size_t n) {
    if (watching.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        std::size_t prev = biggest.load(std::memory_order_relaxed);
        while (n > prev && !biggest.compare_exchange_weak(prev, n)) {
        }
    }
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace allocwatch {
void start() {
    biggest = 0;
    allocations = 0;
    watching = true;
}
void stop() { watching = false; }
std::size_t largest() { return biggest.load(); }
std::size_t count() { return allocations.load(); }
}  // namespace allocwatch

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return allocate(n); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
