// The server's connection table with 10, 100 and 1,000 joined connections on 127.0.0.1, the
// federate looked up being the oldest one (at the back of the list): getSocketLink and
// checkMessage against a hash-table find of the same key (their floor), and the growth from
// 10 to 1,000 connections (goal: at most 2 times). Then one pass of the server's select loop
// (addToFDSet, then getActiveSocket finding the oldest link ready) over 8 open connections,
// after 5,000 and 20,000 past connections that joined as one of 8 other federates and closed,
// against the same pass over a fresh table (goal: the same cost). Last, the same pass after
// 20,000 and 100,000 federates, each with a handle of its own, joined, closed and were removed
// from the federation's model (half before their close, half after): the records left in the
// table are reported ("tuples"; goal: the 8 open ones) and the pass costs what it costs fresh.
#include <veltra/AuditFile.hh>
#include <veltra/NetworkMessage.hh>
#include <veltra/RootObject.hh>
#include <veltra/SecurityServer.hh>
#include <veltra/SocketServer.hh>

#include <benchmark/benchmark.h>

#include "bench/joined_table.hh"
#include "bench/kept.hh"
#include "bench/ratio_reporter.hh"
#include "platform/fdset.hh"

#include <sys/resource.h>

#include <unistd.h>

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

// Federates 1 to 8 open, after `cycles` connections of federates 9 to 16 came and went.
struct Churned {
    Table t{8};
    explicit Churned(int cycles) { t.churn(cycles, 9, 8); }
};

benchutil::Kept<int, Churned> churned;

Table& churnedOf(int cycles)
{
    return churned.of(cycles, cycles).t;
}

// Federates 1 to 8 open, after `cycles` federates of handles of their own (from 9) joined,
// closed and were removed from the model, in turn before and after their close.
struct Departed {
    std::string auditPath = "/tmp/bench_link_table_audit_" + std::to_string(::getpid());
    Table t{8};
    veltra::AuditFile audit{auditPath};
    veltra::SecurityServer security{*t.table, audit, 1};
    veltra::RootObject model{&security};
    explicit Departed(int cycles)
    {
        t.churn(cycles, 9, cycles, [this](veltra::FederateHandle federate, const auto& close) {
            if (federate % 2 == 0)
                model.killFederate(federate);
            close();
            if (federate % 2 != 0)
                model.killFederate(federate);
        });
    }
    ~Departed() { std::remove(auditPath.c_str()); }
};

benchutil::Kept<int, Departed> departed;

void selectPass(benchmark::State& state, Table& t)
{
    platform::FdSet ready;  // as select leaves it: only the oldest open link has data
    ready.add(t.serverEnds[0]);
    for (auto _ : state) {
        platform::FdSet set;
        const int highest = t.table->addToFDSet(set);
        veltra::SocketTCP* active = t.table->getActiveSocket(ready);
        benchmark::DoNotOptimize(highest);
        benchmark::DoNotOptimize(active);
    }
    state.counters["tuples"] = static_cast<double>(t.table->size());
}

void BM_selectPass(benchmark::State& state)
{
    selectPass(state, churnedOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_selectPass)->Arg(0)->Arg(5000)->Arg(20000);

void BM_selectPassAfterDepartures(benchmark::State& state)
{
    selectPass(state, departed.of(static_cast<int>(state.range(0)), static_cast<int>(state.range(0))).t);
}
BENCHMARK(BM_selectPassAfterDepartures)->Arg(20000)->Arg(100000);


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
    reporter.ratio("select pass after 5,000 closed / fresh [~1]", "BM_selectPass/5000", "BM_selectPass/0");
    reporter.ratio("select pass after 20,000 closed / fresh [~1]", "BM_selectPass/20000", "BM_selectPass/0");
    reporter.ratio("select pass after 20,000 departed / fresh [~1]", "BM_selectPassAfterDepartures/20000",
                   "BM_selectPass/0");
    reporter.ratio("select pass after 100,000 departed / fresh [~1]", "BM_selectPassAfterDepartures/100000",
                   "BM_selectPass/0");
    departed.clear();
    churned.clear();
    tables.clear();
    benchmark::Shutdown();
    return 0;
}
