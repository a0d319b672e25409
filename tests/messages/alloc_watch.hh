// Watches the heap while an operation runs: the size of the largest single
// allocation, the number of allocations and the peak of the bytes held above
// what was held when watching started; and can make large allocations fail, as
// an exhausted address space would, or cap the bytes held, so that code that
// would grow without bound fails fast and cheaply instead of taking the machine.
#pragma once

#include <cstddef>

namespace allocwatch {

void start();
void stop();
std::size_t largest();
std::size_t count();
// Highest number of heap bytes held at once since start(), above the bytes held at start().
std::size_t peak();

// From now on every single allocation above `bytes` fails with std::bad_alloc
// (0: none fails).
void failAbove(std::size_t bytes);

// From now on no request may take the bytes held more than `bytes` above what
// is held now (0: no cap).
void capHeldAbove(std::size_t bytes);

struct Scope {
    Scope() { start(); }
    ~Scope() { stop(); }
};

struct FailAbove {
    explicit FailAbove(std::size_t bytes) { failAbove(bytes); }
    ~FailAbove() { failAbove(0); }
};

}  // namespace allocwatch
