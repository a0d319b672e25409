// One attribute update fanned out by the object broadcast list to F federates (F = 2, 8, 32,
// 128, 256) with A attributes of 8 bytes (1, 8, 64, 512): each federate due every attribute
// (whole message) or every second one (a reduced copy each). Over a counting stand-in link that
// only counts bytes (the CPU cost of the list) and over real loopback TCP links, whose floor is
// the raw send of the same framed bytes to the same F links. Reports messages and bytes per
// update, and the cost of doubling F at fixed A (goal: at most 2.5 times, linear not quadratic).
#include <veltra/AuditFile.hh>
#include <veltra/NM_Classes.hh>
#include <veltra/ObjectClassBroadcastList.hh>
#include <veltra/SecurityServer.hh>

#include "platform/net.hh"

#include <benchmark/benchmark.h>

#include "bench/joined_table.hh"
#include "bench/kept.hh"
#include "bench/ratio_reporter.hh"

#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const int federateCounts[] = {2, 8, 32, 128, 256};
const int attributeCounts[] = {1, 8, 64, 512};

// Federation 1: the sender (federate 1) and F receivers (2 to F + 1) joined over 127.0.0.1;
// with counting links, each receiver's reliable link is replaced by a counting one.
struct Federation {
    std::string auditPath = "/tmp/bench_fanout_audit_" + std::to_string(::getpid());
    benchutil::JoinedTable joined;
    std::unique_ptr<veltra::AuditFile> audit = std::make_unique<veltra::AuditFile>(auditPath);
    std::unique_ptr<veltra::SecurityServer> security;

    Federation(int receivers, bool counting)
        : joined(receivers + 1, [counting](int f) { return counting && f > 1; }),
          security(std::make_unique<veltra::SecurityServer>(*joined.table, *audit, 1))
    {
    }
    ~Federation()
    {
        security.reset();
        audit.reset();
        std::remove(auditPath.c_str());
    }

    // Reads what the receivers have been sent so far, so no link ever fills up.
    void drain()
    {
        static char sink[1 << 16];
        for (size_t i = 1; i < joined.clients.size(); ++i)
            while (::recv(joined.clients[i], sink, sizeof sink, MSG_DONTWAIT) > 0) {
            }
    }
};

benchutil::Kept<std::pair<int, bool>, Federation> federations;

Federation& federationOf(int receivers, bool counting)
{
    return federations.of({receivers, counting}, receivers, counting);
}

// The update of federate 1: object 11, attributes 1 to A with 8-byte values, tagged.
veltra::NM_Reflect_Attribute_Values update(int attributes)
{
    veltra::NM_Reflect_Attribute_Values m;
    m.setFederation(1);
    m.setFederate(1);
    m.setObject(11);
    m.setLabel("tag");
    m.setAttributesSize(attributes);
    m.setValuesSize(attributes);
    const std::vector<char> value{'v', 'a', 'l', 'u', 'e', '0', '0', '0'};
    for (int a = 0; a < attributes; ++a) {
        m.setAttributes(static_cast<veltra::AttributeHandle>(a + 1), a);
        m.setValues(value, a);
    }
    return m;
}

// range(0) F, range(1) A, range(2) 1 whole / 0 reduced, range(3) 1 counting / 0 loopback.
void BM_fanout(benchmark::State& state)
{
    const int receivers = static_cast<int>(state.range(0));
    const int attributes = static_cast<int>(state.range(1));
    const bool whole = state.range(2) != 0;
    const bool counting = state.range(3) != 0;
    Federation& fed = federationOf(receivers, counting);
    const veltra::NM_Reflect_Attribute_Values prototype = update(attributes);
    const int step = whole ? 1 : 2;

    // Bytes one update puts on every link, from one framing of each message sent.
    uint64_t bytesPerUpdate = 0;
    {
        rurudu::MessageBuffer b;
        veltra::NM_Reflect_Attribute_Values m(prototype);
        if (!whole)
            for (int i = attributes - 1; i >= 0; --i)
                if (i % 2 == 1) {
                    m.removeAttributes(i);
                    m.removeValues(i);
                }
        m.send(nullptr, b);
        bytesPerUpdate = uint64_t(b.size()) * receivers;
    }
    const uint64_t drainEvery = std::max<uint64_t>(1, (uint64_t(48) << 10) * receivers / bytesPerUpdate);
    uint64_t sinceDrain = 0;

    for (auto _ : state) {
        veltra::ObjectClassBroadcastList list(new veltra::NM_Reflect_Attribute_Values(prototype),
                                              static_cast<veltra::AttributeHandle>(attributes));
        for (int f = 2; f <= receivers + 1; ++f)
            for (int a = 1; a <= attributes; a += step)
                list.addFederate(static_cast<veltra::FederateHandle>(f), static_cast<veltra::AttributeHandle>(a));
        list.sendPendingMessage(fed.security.get());
        if (!counting && ++sinceDrain == drainEvery) {
            state.PauseTiming();
            fed.drain();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    if (!counting)
        fed.drain();
    state.counters["msgs/update"] = receivers;
    state.counters["bytes/update"] = static_cast<double>(bytesPerUpdate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytesPerUpdate));
}

// Floor of the loopback runs: the framed whole message written to each of the F links.
void BM_floor_rawSend(benchmark::State& state)
{
    const int receivers = static_cast<int>(state.range(0));
    const int attributes = static_cast<int>(state.range(1));
    Federation& fed = federationOf(receivers, false);
    veltra::NM_Reflect_Attribute_Values m = update(attributes);
    rurudu::MessageBuffer b;
    m.send(nullptr, b);
    const uint64_t drainEvery = std::max<uint64_t>(1, (uint64_t(48) << 10) / b.size());
    uint64_t sinceDrain = 0;
    for (auto _ : state) {
        for (int i = 1; i <= receivers; ++i)
            platform::netSend(fed.joined.serverEnds[i], b(0), b.size());
        if (++sinceDrain == drainEvery) {
            state.PauseTiming();
            fed.drain();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
    fed.drain();
}

std::string name(int f, int a, bool whole, bool counting)
{
    return "BM_fanout/" + std::to_string(f) + "/" + std::to_string(a) + "/" + (whole ? "1" : "0") + "/" +
           (counting ? "1" : "0");
}

void registerAll()
{
    for (int counting : {1, 0})
        for (int whole : {1, 0})
            for (int a : attributeCounts) {
                if (!whole && a == 1)
                    continue;  // one attribute cannot be cut
                for (int f : federateCounts)
                    benchmark::RegisterBenchmark("BM_fanout", BM_fanout)
                        ->Args({f, a, whole, counting})
                        ->Unit(benchmark::kMicrosecond);
            }
    for (int a : attributeCounts)
        for (int f : federateCounts)
            benchmark::RegisterBenchmark("BM_floor_rawSend", BM_floor_rawSend)
                ->Args({f, a})
                ->Unit(benchmark::kMicrosecond);
}

// With --benchmark_repetitions, the ratios use each run's median.
class MedianReporter : public benchutil::RatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        RatioReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                nanoseconds[run.run_name.str()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
    }
};

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\ncost of doubling F at fixed A (per doubling; goal <= 2.5)\n");
    for (int counting : {1, 0})
        for (int whole : {1, 0})
            for (int a : attributeCounts) {
                if (!whole && a == 1)
                    continue;
                std::printf("%-9s %-7s A=%-4d", counting ? "counting" : "loopback", whole ? "whole" : "reduced", a);
                for (size_t i = 1; i < std::size(federateCounts); ++i) {
                    const int f1 = federateCounts[i - 1], f2 = federateCounts[i];
                    auto x = reporter.nanoseconds.find(name(f2, a, whole, counting));
                    auto y = reporter.nanoseconds.find(name(f1, a, whole, counting));
                    if (x == reporter.nanoseconds.end() || y == reporter.nanoseconds.end())
                        continue;
                    const double doublings = std::log2(double(f2) / f1);
                    std::printf("  %d->%d %.2f", f1, f2, std::pow(x->second / y->second, 1.0 / doublings));
                }
                std::printf("\n");
            }
    std::printf("\nloopback whole message against the raw send of the same bytes\n");
    for (int a : attributeCounts)
        for (int f : {32, 256}) {
            const std::string what = "F=" + std::to_string(f) + " A=" + std::to_string(a) + " fanout / raw send";
            reporter.ratio(what.c_str(), name(f, a, true, false),
                           "BM_floor_rawSend/" + std::to_string(f) + "/" + std::to_string(a));
        }
    federations.clear();
    benchmark::Shutdown();
    return 0;
}
