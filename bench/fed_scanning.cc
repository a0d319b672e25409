// The FED reader over long runs of one kind: blanks, one ";;" comment line, one name and one
// quoted name, each from 1 to 64 MiB. Blanks and comments make valid files; a name longer
// than 4,096 bytes is refused. The floors are 64 MiB of ordinary FED lines (a model of some
// 17,000 classes and 1.7 million attributes, built) and 64 MiB of short comment lines (the
// scanner alone). Reports the time per MiB and the ratios: time(64 MiB) / (64 x time(1 MiB))
// stays near 1 when the reading is linear (a reader that rescans a run from its start makes it
// near 64); a long run / the floor of the same size. Reports too the growth of the process's
// peak resident memory during one reading (the scanner's buffers included, not only the
// model's): a refused name must cost a few KiB however long it is. Times are processor times.
//
// Lines of one stray double quote (no closing quote on its line: an invalid character, and the
// reading goes on from the byte after it) against the same lines with "#", which read as the
// same invalid character: read whole, and ended by a class name too long, refused after the
// first pass. Going back over the line must cost no more than any other invalid character.
#include "bench/ratio_reporter.hh"
#include "tests/fedparser/resident_memory.hh"

#include <veltra/FedParser.hh>
#include <veltra/RootObject.hh>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t MiB = size_t{1} << 20;

enum Kind { blanks, comment, name, quotedName, ordinaryLines, shortComments, quoteLines, hashLines, quoteLinesRefused,
            hashLinesRefused };
const char* const kindNames[] = {"blanks", "comment line", "name", "quoted name", "ordinary FED lines",
                                 "short comment lines", "stray quote lines", "'#' lines",
                                 "stray quote lines, refused", "'#' lines, refused"};

const std::string head = "(FED\n(Federation F)\n(FEDversion v)\n(spaces)\n";

// Ordinary lines: classes of 100 attributes, one clause a line.
std::string ordinary(size_t bytes)
{
    std::string fed = head + "(objects\n";
    for (int c = 0; fed.size() < bytes; ++c) {
        fed += " (class Class" + std::to_string(c) + "\n";
        for (int a = 0; a < 100; ++a)
            fed += "  (attribute attribute" + std::to_string(a) + (a % 2 ? " reliable receive)\n" : " best_effort timestamp)\n");
        fed += " )\n";
    }
    return fed + ")\n(interactions))\n";
}

// Lines of one character and its line end, then the objects: a class name one byte too long, or none.
std::string invalidLines(char c, size_t bytes, bool refused)
{
    std::string fed = head;
    const char line[] = {c, '\n'};
    while (fed.size() < bytes)
        fed.append(line, 2);
    return fed + (refused ? "(objects (class " + std::string(4097, 'n') + "))" : "(objects)") + "\n(interactions))\n";
}

std::string content(Kind kind, size_t bytes)
{
    switch (kind) {
    case quoteLines: return invalidLines('"', bytes, false);
    case hashLines: return invalidLines('#', bytes, false);
    case quoteLinesRefused: return invalidLines('"', bytes, true);
    case hashLinesRefused: return invalidLines('#', bytes, true);
    case blanks: return head + "(objects" + std::string(bytes, ' ') + ")\n(interactions))\n";
    case comment: return head + ";;" + std::string(bytes, 'c') + "\n(objects)\n(interactions))\n";
    case name:
        return head + "(objects (class C (attribute " + std::string(bytes, 'n') + " reliable receive)))\n(interactions))\n";
    case quotedName:
        return head + "(objects (class C (attribute \"" + std::string(bytes, 'q') +
               "\" reliable receive)))\n(interactions))\n";
    case ordinaryLines: return ordinary(bytes);
    case shortComments: {
        std::string fed;
        const std::string line = ";; a comment line of an ordinary length, seventy-eight bytes with its end\n";
        while (fed.size() < bytes)
            fed += line;
        return fed + head + "(objects)\n(interactions))\n";
    }
    }
    return {};
}

int expected(Kind kind)
{
    return kind == name || kind == quotedName || kind == quoteLinesRefused || kind == hashLinesRefused ? 1 : 0;
}

using residentmemory::residentKiB;
using residentmemory::resetPeak;

void BM_Read(benchmark::State& state)
{
    const auto kind = static_cast<Kind>(state.range(0));
    const size_t bytes = static_cast<size_t>(state.range(1)) * MiB;
    const std::string path = "/tmp/bench_fed_scanning_" + std::to_string(::getpid()) + ".fed";
    size_t fileBytes = 0;
    {
        const std::string text = content(kind, bytes);
        std::ofstream(path, std::ios::binary) << text;
        fileBytes = text.size();
    }
    state.SetLabel(kindNames[kind]);
    std::streambuf* saved = std::cout.rdbuf(nullptr);  // a refusal's error line
    long growth = 0;
    for (auto _ : state) {
        auto root = std::make_unique<veltra::RootObject>(nullptr);
        ::malloc_trim(0);  // what earlier readings freed leaves the resident memory
        const long before = residentKiB("VmRSS:");
        resetPeak();
        if (veltra::fedparser::build(path.c_str(), root.get(), false) != expected(kind))
            state.SkipWithError("unexpected result");
        growth = residentKiB("VmHWM:") - before;
        state.PauseTiming();
        root.reset();  // freed outside the timing
        state.ResumeTiming();
    }
    std::cout.rdbuf(saved);
    std::remove(path.c_str());
    state.counters["peak_rss_growth_KiB"] = static_cast<double>(growth);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
}

// The ratios from processor time: the reading is one thread, and other work on the machine
// must not move them.
class CpuRatioReporter : public benchutil::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime() * 1e6;  // in ms
    }
};

} // namespace

BENCHMARK(BM_Read)
    ->ArgsProduct({{blanks, comment, name, quotedName}, {1, 4, 16, 64}})
    ->Args({ordinaryLines, 1})
    ->Args({ordinaryLines, 64})
    ->Args({shortComments, 64})
    ->ArgsProduct({{quoteLines}, {1, 4, 16, 64}})
    ->ArgsProduct({{hashLines, quoteLinesRefused, hashLinesRefused}, {1, 64}})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CpuRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (goal in brackets)\n");
    const auto run = [](int kind, int mib) {
        return "BM_Read/" + std::to_string(kind) + "/" + std::to_string(mib);
    };
    for (int kind : {blanks, comment, name, quotedName}) {
        const std::string what = kindNames[kind];
        reporter.ratio((what + ": 16 MiB / (16 x 1 MiB) [near 1]").c_str(), run(kind, 16), run(kind, 1), 1.0 / 16);
        reporter.ratio((what + ": 64 MiB / (64 x 1 MiB) [near 1]").c_str(), run(kind, 64), run(kind, 1), 1.0 / 64);
    }
    for (int kind : {blanks, comment, name, quotedName})
        reporter.ratio((std::string(kindNames[kind]) + " / ordinary FED lines, 64 MiB [a few]").c_str(), run(kind, 64),
                       run(ordinaryLines, 64));
    reporter.ratio("comment line / short comment lines, 64 MiB", run(comment, 64), run(shortComments, 64));
    reporter.ratio("ordinary FED lines: 64 MiB / (64 x 1 MiB)", run(ordinaryLines, 64), run(ordinaryLines, 1), 1.0 / 64);
    reporter.ratio("stray quote lines: 16 MiB / (16 x 1 MiB) [near 1]", run(quoteLines, 16), run(quoteLines, 1), 1.0 / 16);
    reporter.ratio("stray quote lines: 64 MiB / (64 x 1 MiB) [near 1]", run(quoteLines, 64), run(quoteLines, 1), 1.0 / 64);
    for (int mib : {1, 64}) {
        const std::string size = ", " + std::to_string(mib) + " MiB";
        reporter.ratio(("stray quote lines / '#' lines" + size + " [at most 1.5]").c_str(), run(quoteLines, mib),
                       run(hashLines, mib));
        // Nothing written: what is left is the line end scanned twice.
        reporter.ratio(("the same, refused" + size + " [a few]").c_str(), run(quoteLinesRefused, mib),
                       run(hashLinesRefused, mib));
    }
    benchmark::Shutdown();
    return 0;
}
