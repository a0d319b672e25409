// Replaces the global allocation operators of the test program (see heap_watch.hh).
#include "heap_watch.hh"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Bytes held by memory from these operators, counted with malloc_usable_size rather than the
// requested size; release subtracts the same measure, so allocating and then freeing a block
// restores the count.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> base{0};
std::atomic<std::size_t> highest{0};
std::atomic<std::size_t> limit{0};  // absolute bytes held; 0: none

void* allocate(std::size_t n)
{
    const std::size_t cap = limit.load(std::memory_order_relaxed);
    // The test is written as held > cap - n so that held + n is never formed and cannot overflow.
    // The n > cap test comes first so that cap - n cannot wrap. Example: cap 100, held 90, n 20
    // gives 90 > 80, so the request throws.
    if (cap != 0 && (n > cap || held.load(std::memory_order_relaxed) > cap - n))
        throw std::bad_alloc();
    // A zero-byte request asks malloc for 1 byte, so a null return here can only mean failure.
    void* p = std::malloc(n != 0 ? n : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    const std::size_t size = malloc_usable_size(p);
    const std::size_t now = held.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t previous = highest.load(std::memory_order_relaxed);
    // compare_exchange_weak reloads previous when it fails, so the loop ends once highest is at
    // least now, even when several threads race to raise it.
    while (now > previous && !highest.compare_exchange_weak(previous, now)) {
    }
    return p;
}

void release(void* p) noexcept
{
    if (p == nullptr)
        return;
    held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

} // namespace

namespace heapwatch {

void start(std::size_t ceiling)
{
    base = held.load();
    highest = held.load();
    // The limit is absolute: with 1000 bytes held and a ceiling of 500, requests fail once they
    // would take the heap past 1500.
    limit = ceiling != 0 ? held.load() + ceiling : 0;
}

std::size_t stop()
{
    limit = 0;
    // The peak is reported relative to what start saw as held.
    return highest.load() - base.load();
}

} // namespace heapwatch

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// The nothrow form catches any throw from allocate, including the ceiling's bad_alloc, and returns
// null instead.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return allocate(n);
    }
    catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The sized forms ignore the size, so release subtracts the same usable size that allocate added.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
