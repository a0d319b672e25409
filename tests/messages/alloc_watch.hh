// Watches the heap while a hostile frame is being received: the size of the
// largest single allocation and the number of allocations.
#pragma once

#include <cstddef>

namespace allocwatch {

void start();
void stop();
std::size_t largest();
std::size_t count();

struct Scope {
    Scope() { start(); }
    ~Scope() { stop(); }
};

}  // namespace allocwatch
