// Console reporter that keeps each run's time, so a benchmark program can print the ratios
// of its hot paths to their floors (and their goals) at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchutil {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                                    (run.time_unit == benchmark::kNanosecond    ? 1.0
                                                     : run.time_unit == benchmark::kMicrosecond ? 1e3
                                                     : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                                                : 1e9);
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints time(a) / time(b) * scale when both ran.
    void ratio(const char* what, const std::string& a, const std::string& b, double scale = 1.0) const
    {
        auto x = nanoseconds.find(a), y = nanoseconds.find(b);
        if (x != nanoseconds.end() && y != nanoseconds.end() && y->second > 0)
            std::printf("%-48s %6.2f\n", what, x->second / y->second * scale);
    }
};

} // namespace benchutil
