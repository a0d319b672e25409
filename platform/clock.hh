// Monotonic time, in place of the Win32 performance counter and the run-time
// library's processor clock (which on Linux counts processor time, not elapsed time).
#pragma once

#include <cstdint>

namespace platform {

// Nanoseconds on the monotonic clock since an arbitrary fixed point;
// -1 when the clock cannot be read.
int64_t monotonicNanoseconds();

// Ticks per second of monotonicNanoseconds(); 0 when the monotonic clock is missing.
uint64_t monotonicFrequency();

} // namespace platform
