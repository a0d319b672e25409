// No allocation of a fuzz target may exceed the largest frame: the sanitizer runtime reports
// every allocation, whatever its form, and one above the limit stops the run. Call
// installAllocationLimit from LLVMFuzzerInitialize.
#pragma once

#include <cstddef>
#include <sanitizer/allocator_interface.h>

#include <rurudu/MessageBuffer.hh>

namespace fuzzlimit {

// A little headroom above the largest frame for the buffer's own growth step.
constexpr std::size_t kAllocationLimit = std::size_t{rurudu::MessageBuffer::maxFrameSize} + 4096;

inline void onAllocate(const volatile void*, std::size_t n)
{
    if (n > kAllocationLimit)
        __builtin_trap();
}
inline void onFree(const volatile void*) {}

inline void installAllocationLimit()
{
    __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree);
}

} // namespace fuzzlimit
