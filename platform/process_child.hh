// The started process's first steps, from clone to the program. They run in the caller's
// memory, on the caller's thread-local storage, while the caller's other threads may hold any
// lock: their translation unit is built without instrumentation of any kind, and the build
// checks that it calls nothing but syscall and __errno_location (see CMakeLists.txt).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::child {

// The kernel's signal set, as the system calls take it (64-bit hosts).
using KernelSigset = uint64_t;

// What the child needs, made ready by the caller, and what it says back.
struct Launch {
    const char* const* files;  // tried in order
    size_t count;
    char* const* argv;
    char* const* envp;
    int inheritedFd;
    int firstRealtime;  // signals from 32 below it are the C library's own
    KernelSigset mask;  // the caller's signal mask, for the program
    int error;          // set by the child: why no program runs
};

// The new process, from clone (`argument` is its Launch) to the program. Never returns.
[[noreturn]] int launch(void* argument);

} // namespace platform::child
