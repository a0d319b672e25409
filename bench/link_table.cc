// The server's connection table with 10, 100 and 1,000 joined connections on 127.0.0.1, the
// federate looked up being the oldest one (at the back of the list): getSocketLink and
// checkMessage against a hash-table find of the same key (their floor), and the growth from
// 10 to 1,000 connections (goal: at most 2 times).
#include <veltra/NetworkMessage.hh>
#include <veltra/SocketServer.hh>

#include <benchmark/benchmark.h>

#include "bench/joined_table.hh"
#include "bench/kept.hh"
#include "bench/ratio_reporter.hh"

#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The table of n joined connections (federates 1 to n, accepted in that order).
using Table = benchutil::JoinedTable;

benchutil::Kept<int, Table> tables;

Table& tableOf(int n)
{
    return tables.of(n, n);
}

void BM_getSocketLink(benchmark::State& state)
{
    Table& t = tableOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        veltra::Socket* link = t.table->getSocketLink(1, 1, veltra::RELIABLE);
        benchmark::DoNotOptimize(link);
    }
}
BENCHMARK(BM_getSocketLink)->Arg(10)->Arg(100)->Arg(1000);

void BM_checkMessage(benchmark::State& state)
{
    Table& t = tableOf(static_cast<int>(state.range(0)));
    veltra::NetworkMessage message;
    message.setFederation(1);
    message.setFederate(1);
    for (auto _ : state) {
        t.table->checkMessage(t.serverEnds[0], &message);  // federate 1, the oldest
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_checkMessage)->Arg(10)->Arg(100)->Arg(1000);

// Floor: one find in a hash table holding the same number of (federation, federate) keys.
void BM_floor_hashFind(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::unordered_map<uint64_t, void*> index;
    for (int i = 1; i <= n; ++i)
        index[(uint64_t(1) << 32) | uint32_t(i)] = &index;
    const uint64_t key = (uint64_t(1) << 32) | 1u;
    for (auto _ : state) {
        auto found = index.find(key);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_floor_hashFind)->Arg(10)->Arg(100)->Arg(1000);


} // namespace

int main(int argc, char** argv)
{
    // 1,000 connections take 2,000 descriptors on this one process.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 4096) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= 4096 ? 4096 : limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    benchmark::Initialize(&argc, argv);
    benchutil::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (goal in brackets)\n");
    reporter.ratio("getSocketLink 1000 / 10 [<= 2]", "BM_getSocketLink/1000", "BM_getSocketLink/10");
    reporter.ratio("checkMessage 1000 / 10 [<= 2]", "BM_checkMessage/1000", "BM_checkMessage/10");
    reporter.ratio("getSocketLink 1000 / hash find 1000", "BM_getSocketLink/1000", "BM_floor_hashFind/1000");
    reporter.ratio("checkMessage 1000 / hash find 1000", "BM_checkMessage/1000", "BM_floor_hashFind/1000");
    tables.clear();
    benchmark::Shutdown();
    return 0;
}
