/*
 * Reads the monotonic clock as nanoseconds and reports a fixed rate of one billion per second once
 * the clock's resolution can be queried.
 */
#include "platform/clock.hh"

#include <time.h>

namespace platform {

int64_t monotonicNanoseconds()
{
    struct timespec ts;
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return -1;
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

uint64_t monotonicFrequency()
{
    struct timespec res;
    if (clock_getres(CLOCK_MONOTONIC, &res) != 0)
        return 0;
    return 1000000000u;
}

} // namespace platform
