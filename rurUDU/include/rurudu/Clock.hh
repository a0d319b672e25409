// Tick clocks for measuring elapsed time. Both realisations read the monotonic
// clock; the class names are kept for the library's callers.
#ifndef RURUDU_CLOCK_HH
#define RURUDU_CLOCK_HH

#include <stdint.h>
#include <string>

namespace rurudu {
namespace clock {

class Clock {
public:
    explicit Clock(const std::string& name);

    /// Nanoseconds per tick.
    virtual double getResolution() = 0;
    virtual uint64_t getCurrentTicksValue() = 0;
    /// Current ticks minus previousTicks, modulo 2^64.
    virtual uint64_t getDeltaTicks(uint64_t previousTicks);
    virtual double tick2NanoSecond(uint64_t ticks) = 0;
    virtual double getDeltaNanoSecond(uint64_t firstTicks, uint64_t secondTicks);
    virtual double getDeltaNanoSecond(uint64_t previousTicks);
    virtual ~Clock();

    const std::string& getName() const;

    /// A new clock of the preferred kind; the caller deletes it.
    static Clock* getBestClock();

protected:
    std::string name;
};

/// Millisecond ticks (resolution 1,000,000 ns per tick).
class WinClock : public Clock {
public:
    WinClock();
    virtual double getResolution();
    virtual uint64_t getCurrentTicksValue();
    virtual double tick2NanoSecond(uint64_t ticks);
    virtual ~WinClock();

private:
    double resolution;
};

/// High-resolution ticks; resolution 1e9 / counter frequency, 0 without a counter.
class WinPerfClock : public Clock {
public:
    WinPerfClock();
    virtual double getResolution();
    virtual uint64_t getCurrentTicksValue();
    virtual double tick2NanoSecond(uint64_t ticks);
    virtual ~WinPerfClock();

private:
    double resolution;
};

} // namespace clock
} // namespace rurudu

#endif
