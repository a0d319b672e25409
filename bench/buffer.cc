// rurudu::MessageBuffer hot paths against their floors, with the ratios
// printed after the run:
//   host-order array write/read    vs memcpy of the same bytes
//   byte-swapped array read        vs a plain swap loop
//   1 MiB message of 4,096 x 256 B vs a 64 KiB message, per byte (buffer sized once)
#include <rurudu/MessageBuffer.hh>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using rurudu::MessageBuffer;

namespace {

void BM_Memcpy(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> src(bytes, 0x5A), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ArrayWrite(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0) / 4);
    std::vector<uint32_t> values(n, 0x01020304);
    MessageBuffer b;
    b.resize(5 + n * 4 + 256);
    for (auto _ : state) {
        b.reset();
        b.write_uint32s(values.data(), n);
        benchmark::DoNotOptimize(b(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 4));
}

// A framed buffer ready to be read again and again: assumeSizeFromReservedBytes rewinds.
void fill(MessageBuffer& b, uint32_t n, bool bigEndian)
{
    std::vector<uint32_t> values(n);
    for (uint32_t i = 0; i < n; ++i)
        values[i] = i * 2654435761u;
    b.resize(5 + n * 4 + 256);
    b.reset();
    if (bigEndian)
        b.assumeBufferIsBigEndian();
    b.write_uint32s(values.data(), n);
    b.updateReservedBytes();
}

void BM_ArrayRead(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0) / 4);
    MessageBuffer b;
    fill(b, n, MessageBuffer::HostIsBigEndian());
    std::vector<uint32_t> out(n);
    for (auto _ : state) {
        b.assumeSizeFromReservedBytes();
        b.read_uint32s(out.data(), n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 4));
}

void BM_SwappedRead(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0) / 4);
    MessageBuffer b;
    fill(b, n, MessageBuffer::HostIsLittleEndian());
    std::vector<uint32_t> out(n);
    for (auto _ : state) {
        b.assumeSizeFromReservedBytes();
        b.read_uint32s(out.data(), n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 4));
}

void BM_SwapLoop(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0) / 4);
    std::vector<uint32_t> in(n, 0x01020304), out(n);
    for (auto _ : state) {
        for (uint32_t i = 0; i < n; ++i)
            out[i] = __builtin_bswap32(in[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 4));
}

// A message of known size: the buffer is sized once, then filled value by value.
void BM_BuildSized(benchmark::State& state)
{
    const uint32_t values = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> value(256, 0x42);
    MessageBuffer b;
    for (auto _ : state) {
        b.reset();
        b.resize(5 + values * 256 + 1);
        for (uint32_t i = 0; i < values; ++i)
            b.write_uint8s(value.data(), 256);
        b.updateReservedBytes();
        benchmark::DoNotOptimize(b(0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * values * 256));
}

// For comparison only: a new buffer left to the 255-byte growth steps.
void BM_BuildGrowing(benchmark::State& state)
{
    const uint32_t values = static_cast<uint32_t>(state.range(0));
    std::vector<uint8_t> value(256, 0x42);
    for (auto _ : state) {
        MessageBuffer b;
        b.reset();
        for (uint32_t i = 0; i < values; ++i)
            b.write_uint8s(value.data(), 256);
        b.updateReservedBytes();
        benchmark::DoNotOptimize(b(0));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * values * 256));
}

BENCHMARK(BM_Memcpy)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_ArrayWrite)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_ArrayRead)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_SwapLoop)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_SwappedRead)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_BuildSized)->Arg(256)->Arg(4096);
BENCHMARK(BM_BuildGrowing)->Arg(256)->Arg(4096);

// Keeps each run's time so the ratios can be printed at the end.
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

    void ratio(const char* what, const std::string& a, const std::string& b, double scale = 1.0) const
    {
        auto x = nanoseconds.find(a), y = nanoseconds.find(b);
        if (x != nanoseconds.end() && y != nanoseconds.end() && y->second > 0)
            std::printf("%-48s %6.2f\n", what, x->second / y->second * scale);
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (goal in brackets)\n");
    for (const char* size : {"1024", "65536"}) {
        std::string s(size);
        reporter.ratio(("array write / memcpy, " + s + " B [<= 1.5]").c_str(), "BM_ArrayWrite/" + s, "BM_Memcpy/" + s);
        reporter.ratio(("array read / memcpy, " + s + " B [<= 1.5]").c_str(), "BM_ArrayRead/" + s, "BM_Memcpy/" + s);
        reporter.ratio(("swapped read / swap loop, " + s + " B").c_str(), "BM_SwappedRead/" + s, "BM_SwapLoop/" + s);
    }
    // Per byte: the 1 MiB message holds 16 times the bytes of the 64 KiB one.
    reporter.ratio("1 MiB build / 64 KiB build, per byte [<= 1.5]", "BM_BuildSized/4096", "BM_BuildSized/256", 1.0 / 16);
    reporter.ratio("1 MiB growing build / 64 KiB, per byte (no sizing)", "BM_BuildGrowing/4096", "BM_BuildGrowing/256",
                   1.0 / 16);
    benchmark::Shutdown();
    return 0;
}
