// A service timed against its floor, one of each per iteration, the two taking turns at going
// first: the exchange that runs second finds its peer longer asleep and pays more to wake it, so
// alternating makes both pay it equally often.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchutil {

using Clock = std::chrono::steady_clock;

template <class Exchange>
double seconds(Exchange&& exchange)
{
    const auto t0 = Clock::now();
    exchange();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

inline double median(std::vector<double>& samples)
{
    if (samples.empty())
        return 0;
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// Each iteration's time of the service and of its floor, and their sums.
struct Turns {
    std::vector<double> service, floor;
    double serviceSeconds = 0, floorSeconds = 0;
};

// The iteration's time is the service's (for UseManualTime).
template <class State, class Service, class Floor>
Turns takeTurns(State& state, Service&& service, Floor&& floor)
{
    Turns turns;
    bool floorFirst = true;
    for ([[maybe_unused]] auto _ : state) {  // unused by design: clang warns of it inside a template
        double s = 0, f = 0;
        if (floorFirst) {
            f = seconds(floor);
            s = seconds(service);
        } else {
            s = seconds(service);
            f = seconds(floor);
        }
        floorFirst = !floorFirst;
        turns.serviceSeconds += s;
        turns.floorSeconds += f;
        turns.service.push_back(s);
        turns.floor.push_back(f);
        state.SetIterationTime(s);
    }
    return turns;
}

} // namespace benchutil
