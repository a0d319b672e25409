/*
 * Clocks count ticks from the platform's monotonic source and turn tick differences into
 * nanoseconds. The base class computes every delta through a subclass's own tick reading and
 * tick-to-nanosecond scale. getBestClock returns a heap-allocated WinPerfClock that the caller
 * must delete.
 */
#include <rurudu/Clock.hh>

#include "platform/clock.hh"

namespace rurudu::clock {

Clock::Clock(const std::string& name) : name(name) {}

Clock::~Clock() {}

uint64_t Clock::getDeltaTicks(uint64_t previousTicks)
{
    // Unsigned subtraction: a previous value later than the current reading wraps around modulo
    // 2^64.
    return getCurrentTicksValue() - previousTicks;
}

double Clock::getDeltaNanoSecond(uint64_t firstTicks, uint64_t secondTicks)
{
    return tick2NanoSecond(secondTicks - firstTicks);
}

double Clock::getDeltaNanoSecond(uint64_t previousTicks)
{
    return tick2NanoSecond(getDeltaTicks(previousTicks));
}

const std::string& Clock::getName() const
{
    return name;
}

Clock* Clock::getBestClock()
{
    return new WinPerfClock();
}

// Ticks are milliseconds, so each is 1,000,000 ns; 2,500 ticks convert to 2.5e9 ns.
WinClock::WinClock() : Clock("WinClock"), resolution(1000000.0) {}

WinClock::~WinClock() {}

double WinClock::getResolution()
{
    return resolution;
}

uint64_t WinClock::getCurrentTicksValue()
{
    int64_t ns = platform::monotonicNanoseconds();
    // An unreadable clock reads as -1 widened with its sign, like a failing counter.
    int64_t ticks = ns < 0 ? -1 : ns / 1000000;
    return static_cast<uint64_t>(ticks);
}

double WinClock::tick2NanoSecond(uint64_t ticks)
{
    return resolution * static_cast<double>(ticks);
}

WinPerfClock::WinPerfClock() : Clock("WinPerfClock"), resolution(0.0)
{
    uint64_t frequency = platform::monotonicFrequency();
    // A zero frequency leaves the resolution at 0, so every conversion then yields 0 ns.
    if (frequency != 0)
        resolution = 1e9 / static_cast<double>(frequency);
}

WinPerfClock::~WinPerfClock() {}

double WinPerfClock::getResolution()
{
    return resolution;
}

uint64_t WinPerfClock::getCurrentTicksValue()
{
    return static_cast<uint64_t>(platform::monotonicNanoseconds());
}

double WinPerfClock::tick2NanoSecond(uint64_t ticks)
{
    return resolution * static_cast<double>(ticks);
}

} // namespace rurudu::clock
