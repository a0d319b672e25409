// Tick clocks: conversions, wrapping differences and the monotonic source.
#include <rurudu/Clock.hh>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

using namespace rurudu::clock;

namespace {

// A clock with a fixed reading, to check that the base operations go through the slots.
class FixedClock : public Clock {
public:
    explicit FixedClock(uint64_t now) : Clock("Fixed"), now(now) {}
    double getResolution() override { return 10.0; }
    uint64_t getCurrentTicksValue() override { return now; }
    double tick2NanoSecond(uint64_t ticks) override { return 10.0 * static_cast<double>(ticks); }

private:
    uint64_t now;
};

} // namespace

TEST(Clock, BaseOperationsUseTheSlotsAndWrap)
{
    FixedClock c(100);
    EXPECT_EQ(c.getName(), "Fixed");
    EXPECT_EQ(c.getDeltaTicks(40), 60u);
    EXPECT_EQ(c.getDeltaTicks(101), UINT64_MAX) << "modulo 2^64";
    EXPECT_EQ(c.getDeltaNanoSecond(40), 600.0);
    EXPECT_EQ(c.getDeltaNanoSecond(3, 5), 20.0);
}

TEST(Clock, WinClockCountsMilliseconds)
{
    WinClock c;
    EXPECT_EQ(c.getName(), "WinClock");
    EXPECT_EQ(c.getResolution(), 1000000.0);
    EXPECT_EQ(c.tick2NanoSecond(3), 3000000.0);
    // 5 - 3 wraps to 2^64 - 2 ticks: a huge positive value, never negative.
    EXPECT_EQ(c.getDeltaNanoSecond(5, 3), 1000000.0 * static_cast<double>(UINT64_MAX - 1));
    EXPECT_GT(c.getDeltaNanoSecond(5, 3), 0.0);
}

TEST(Clock, BestClockIsThePerformanceClockInNanoseconds)
{
    std::unique_ptr<Clock> c(Clock::getBestClock());
    EXPECT_EQ(c->getName(), "WinPerfClock");
    EXPECT_EQ(c->getResolution(), 1.0);
    EXPECT_EQ(c->tick2NanoSecond(7), 7.0);
}

// The clocks measure elapsed time, also while the process sleeps (a processor
// clock would not advance).
TEST(Clock, BothClocksFollowElapsedTime)
{
    WinClock coarse;
    WinPerfClock fine;
    // The clock readings lie inside the reference interval [w0, w1].
    auto w0 = std::chrono::steady_clock::now();
    uint64_t c0 = coarse.getCurrentTicksValue();
    uint64_t f0 = fine.getCurrentTicksValue();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    double fineNs = fine.getDeltaNanoSecond(f0);
    double coarseNs = coarse.getDeltaNanoSecond(c0);
    double wallNs = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - w0).count();
    EXPECT_GE(fineNs, 30e6);
    EXPECT_LE(fineNs, wallNs);
    EXPECT_GE(coarseNs, 29e6); // whole milliseconds
    EXPECT_LE(coarseNs, wallNs + 1e6);
}
