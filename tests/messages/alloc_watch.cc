// Watches every heap block of the test program, whether it came through operator new or
// straight from malloc and realloc (a receive buffer grows by realloc), so that a test can see
// how much one operation asked for and held; and replaces the global allocation operators so
// that large requests through them can be made to fail.
//
// Under a sanitizer, which owns malloc, the blocks are seen through its allocation hooks;
// elsewhere this program's own malloc family hands each call to the C library's.
#include "alloc_watch.hh"

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOC_WATCH_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ALLOC_WATCH_HOOKS 1
#endif
#endif

namespace {
std::atomic<bool> watching{false};
std::atomic<std::size_t> biggest{0};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> failLimit{0};
std::atomic<std::size_t> heldLimit{0};  // absolute bytes held; 0: none
// Bytes held by the program, always counted. Signed: blocks made before the count began may be
// released, which takes it below what it held.
std::atomic<int64_t> held{0};
std::atomic<int64_t> heldAtStart{0};
std::atomic<int64_t> highest{0};

void noteAllocated(std::size_t requested, std::size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        std::size_t prev = biggest.load(std::memory_order_relaxed);
        while (requested > prev && !biggest.compare_exchange_weak(prev, requested)) {
        }
    }
    const int64_t now = held.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) +
                        static_cast<int64_t>(size);
    int64_t prev = highest.load(std::memory_order_relaxed);
    while (now > prev && !highest.compare_exchange_weak(prev, now)) {
    }
}

void noteReleased(std::size_t size) { held.fetch_sub(static_cast<int64_t>(size), std::memory_order_relaxed); }

}  // namespace

#ifdef ALLOC_WATCH_HOOKS

// The sanitizer calls these around every block it hands out or takes back, a realloc included
// (which it makes as a new block, a copy and a release).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, std::size_t),
                                                        void (*onRelease)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);

namespace {
void onAllocate(const volatile void* p, std::size_t n) { noteAllocated(n, __sanitizer_get_allocated_size(p)); }
void onRelease(const volatile void* p) { noteReleased(__sanitizer_get_allocated_size(p)); }
[[maybe_unused]] const int hooked = __sanitizer_install_malloc_and_free_hooks(onAllocate, onRelease);
}  // namespace

#else

// The C library's own allocator, which this program's malloc family calls through.
extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t count, std::size_t n);
void* __libc_realloc(void* p, std::size_t n);
void* __libc_memalign(std::size_t alignment, std::size_t n);
void* __libc_valloc(std::size_t n);
void* __libc_pvalloc(std::size_t n);
void __libc_free(void* p);
}

namespace {
void* noted(void* p, std::size_t requested) {
    if (p) noteAllocated(requested, malloc_usable_size(p));
    return p;
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) noexcept { return noted(__libc_malloc(n), n); }
void* calloc(std::size_t count, std::size_t n) noexcept { return noted(__libc_calloc(count, n), count * n); }
void* realloc(void* p, std::size_t n) noexcept {
    const std::size_t before = p ? malloc_usable_size(p) : 0;
    void* grown = __libc_realloc(p, n);
    if (!grown && n != 0) return nullptr;  // the block stays as it was
    noteReleased(before);
    return noted(grown, n);
}
void free(void* p) noexcept {
    if (!p) return;
    noteReleased(malloc_usable_size(p));
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t n) noexcept { return noted(__libc_memalign(alignment, n), n); }
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    return noted(__libc_memalign(alignment, n), n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = noted(__libc_memalign(alignment, n), n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t n) noexcept { return noted(__libc_valloc(n), n); }
void* pvalloc(std::size_t n) noexcept { return noted(__libc_pvalloc(n), n); }
}

#endif

namespace {
void* allocate(std::size_t n) {
    const std::size_t limit = failLimit.load(std::memory_order_relaxed);
    if (limit != 0 && n > limit) throw std::bad_alloc();
    const std::size_t cap = heldLimit.load(std::memory_order_relaxed);
    const int64_t now = held.load(std::memory_order_relaxed);
    if (cap != 0 && (n > cap || (now > 0 && static_cast<std::size_t>(now) > cap - n))) throw std::bad_alloc();
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    return p;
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
    const int64_t h = highest.load(), s = heldAtStart.load();
    return h > s ? static_cast<std::size_t>(h - s) : 0;
}
void failAbove(std::size_t bytes) { failLimit = bytes; }
void capHeldAbove(std::size_t bytes) {
    const int64_t now = held.load();
    heldLimit = bytes != 0 ? static_cast<std::size_t>(now > 0 ? now : 0) + bytes : 0;
}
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
