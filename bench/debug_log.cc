// Cost of a debug trace call: a disabled level must stop at one test (no
// formatting, no allocation); an enabled one formats into a discarding stream.
#include <veltra/PrettyDebug.hh>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <ostream>
#include <streambuf>

namespace {
std::atomic<long> allocations{0};

class DiscardBuf : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

DiscardBuf discardBuf;
std::ostream discard(&discardBuf);

// A channel named after a variable nobody sets: every level starts off.
PrettyDebug& channel()
{
    static PrettyDebug c("VELTRA_BENCH_UNSET_CHANNEL", "bench");
    return c;
}

void reportAllocations(benchmark::State& state, long before)
{
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations()));
}
} // namespace

// The replacements stay out of line: inlined into their callers, malloc and
// free draw a false mismatched-allocation warning.
__attribute__((noinline)) void* operator new(std::size_t n)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Floor: the test a disabled call is meant to cost, done inline.
static void BM_Floor_InlineTest(benchmark::State& state)
{
    std::ostream* streams[pdLast] = {};
    int level = pdDebug;
    for (auto _ : state) {
        benchmark::DoNotOptimize(level);
        bool on = streams[level] != nullptr;
        benchmark::DoNotOptimize(on);
    }
}
BENCHMARK(BM_Floor_InlineTest);

// Argument 0: the level is off; argument 1: the level is on, into a stream that discards.
static PrettyDebug& channelAt(benchmark::State& state)
{
    PrettyDebug& c = channel();
    if (state.range(0) != 0)
        c.enableDebugLevel(pdDebug, discard);
    else
        c.disableDebugLevel(pdDebug);
    return c;
}

static void BM_Out(benchmark::State& state)
{
    PrettyDebug& c = channelAt(state);
    const long before = allocations.load();
    unsigned value = 42;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        c.Out(pdDebug, "value %u and %s and %f", value, "text", 3.25);
    }
    reportAllocations(state, before);
    c.disableDebugLevel(pdDebug);
}
BENCHMARK(BM_Out)->ArgName("enabled")->Arg(0)->Arg(1);

static void BM_GetStream(benchmark::State& state)
{
    PrettyDebug& c = channelAt(state);
    const long before = allocations.load();
    for (auto _ : state) {
        if (std::ostream* out = c.getStream(pdDebug))
            *out << "value " << 42u << " and " << 3.25 << '\n';
        benchmark::ClobberMemory();
    }
    reportAllocations(state, before);
    c.disableDebugLevel(pdDebug);
}
BENCHMARK(BM_GetStream)->ArgName("enabled")->Arg(0)->Arg(1);

BENCHMARK_MAIN();
