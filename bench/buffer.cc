// rurudu::MessageBuffer hot paths against their floors, with the ratios
// printed after the run:
//   host-order array write/read    vs memcpy of the same bytes (and with a
//                                  message framed around every array)
//   byte-swapped array read        vs a plain swap loop
//   1 MiB message of 4,096 x 256 B vs a 64 KiB message, per byte (buffer sized once)
#include <rurudu/MessageBuffer.hh>

#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.hh"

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

// The array operations run over messages of several arrays (range 1): a new
// message (reset, or taking over the received header) every so many arrays.
// With 8 arrays a message the array copy is what is measured; with 1 each
// array also pays for framing its own message.
void BM_ArrayWrite(benchmark::State& state)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0) / 4);
    const int64_t perMessage = state.range(1);
    std::vector<uint32_t> values(n, 0x01020304);
    MessageBuffer b;
    b.resize(static_cast<uint32_t>(5 + perMessage * n * 4 + 256));
    b.reset();
    int64_t left = perMessage;
    for (auto _ : state) {
        if (left-- == 0) {
            b.reset();
            left = perMessage - 1;
        }
        b.write_uint32s(values.data(), n);
        benchmark::DoNotOptimize(b(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 4));
}

// Reads arrays of n uint32 from a framed message holding perMessage of them,
// taking the header over again (which rewinds) when the message is used up.
void readArrays(benchmark::State& state, bool bigEndian)
{
    const uint32_t n = static_cast<uint32_t>(state.range(0) / 4);
    const int64_t perMessage = state.range(1);
    std::vector<uint32_t> values(n);
    for (uint32_t i = 0; i < n; ++i)
        values[i] = i * 2654435761u;
    MessageBuffer b;
    b.resize(static_cast<uint32_t>(5 + perMessage * n * 4 + 256));
    b.reset();
    if (bigEndian)
        b.assumeBufferIsBigEndian();
    for (int64_t i = 0; i < perMessage; ++i)
        b.write_uint32s(values.data(), n);
    b.updateReservedBytes();

    std::vector<uint32_t> out(n);
    int64_t left = 0;
    for (auto _ : state) {
        if (left-- == 0) {
            b.assumeSizeFromReservedBytes();
            left = perMessage - 1;
        }
        b.read_uint32s(out.data(), n);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 4));
}

void BM_ArrayRead(benchmark::State& state)
{
    readArrays(state, MessageBuffer::HostIsBigEndian());
}

void BM_SwappedRead(benchmark::State& state)
{
    readArrays(state, MessageBuffer::HostIsLittleEndian());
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

// Arguments: array bytes, arrays per message (1 KiB: 8 KiB messages stay in
// the first-level cache like memcpy's 1 KiB; 64 KiB: one array a message).
BENCHMARK(BM_Memcpy)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_ArrayWrite)->Args({1024, 8})->Args({1024, 1})->Args({64 * 1024, 1});
BENCHMARK(BM_ArrayRead)->Args({1024, 8})->Args({1024, 1})->Args({64 * 1024, 1});
BENCHMARK(BM_SwapLoop)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_SwappedRead)->Args({1024, 8})->Args({64 * 1024, 1});
BENCHMARK(BM_BuildSized)->Arg(256)->Arg(4096);
BENCHMARK(BM_BuildGrowing)->Arg(256)->Arg(4096);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchutil::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (goal in brackets)\n");
    struct Pair {
        const char* what;
        const char* run;
        const char* floor;
    };
    const Pair pairs[] = {
        {"array write / memcpy, 1 KiB [<= 1.5]", "BM_ArrayWrite/1024/8", "BM_Memcpy/1024"},
        {"array read / memcpy, 1 KiB [<= 1.5]", "BM_ArrayRead/1024/8", "BM_Memcpy/1024"},
        {"array write / memcpy, 64 KiB [<= 1.5]", "BM_ArrayWrite/65536/1", "BM_Memcpy/65536"},
        {"array read / memcpy, 64 KiB [<= 1.5]", "BM_ArrayRead/65536/1", "BM_Memcpy/65536"},
        {"1 KiB message (reset, write) / memcpy", "BM_ArrayWrite/1024/1", "BM_Memcpy/1024"},
        {"1 KiB message (take header, read) / memcpy", "BM_ArrayRead/1024/1", "BM_Memcpy/1024"},
        {"swapped read / swap loop, 1 KiB", "BM_SwappedRead/1024/8", "BM_SwapLoop/1024"},
        {"swapped read / swap loop, 64 KiB", "BM_SwappedRead/65536/1", "BM_SwapLoop/65536"},
    };
    for (const Pair& p : pairs)
        reporter.ratio(p.what, p.run, p.floor);
    // Per byte: the 1 MiB message holds 16 times the bytes of the 64 KiB one.
    reporter.ratio("1 MiB build / 64 KiB build, per byte [<= 1.5]", "BM_BuildSized/4096", "BM_BuildSized/256", 1.0 / 16);
    reporter.ratio("1 MiB growing build / 64 KiB, per byte (no sizing)", "BM_BuildGrowing/4096", "BM_BuildGrowing/256",
                   1.0 / 16);
    benchmark::Shutdown();
    return 0;
}
