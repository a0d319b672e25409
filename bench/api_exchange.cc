// Cost of the federate API library's service exchange and life cycle, against the stand-in
// local RTI program (outside/rtia) answering in echo mode:
//  - Service: one service with no fields (the class relevance advisory switch) through the
//    ambassador's exchange, against a raw round trip of the same 16 bytes over a second local
//    link to a second stand-in process, in the same run, the two taking turns at going first.
//    Goal: ratio within 1.3.
//  - Life: constructing and destroying an ambassador, the start of its local RTI process
//    included.
// The stand-in is found through VELTRA_RTIA, else beside this program in the build tree.
#include <benchmark/benchmark.h>

#include <RTI.hh>

#include <veltra/M_Classes.hh>

#include "bench/api_standin.hh"
#include "duzAZA/src/ambassador/RTIambPrivateRefs.hh"

#include <memory>
#include <vector>

namespace {

using namespace apibench;

void BM_ServiceExchange(benchmark::State& state)
{
    chooseStandIn();
    auto ambassador = std::make_unique<RTI::RTIambassador>();
    RawPeer raw;
    const long ambassadorPid = ambassador->privateRefs->handle_RTIA;

    veltra::M_Enable_Class_Relevance_Advisory_Switch request, answer;
    // The raw floor moves exactly the bytes of that request, read back as the library reads
    // an answer: header, then the rest.
    const std::vector<unsigned char> frame = frameOf(request);
    std::vector<unsigned char> back;

    race(state, [&] { ambassador->privateRefs->executeService(request, answer); },
         [&] { raw.roundTrip(frame, back); });
    state.counters["bytes"] = static_cast<double>(frame.size());

    ambassador.reset();
    waitpid(static_cast<pid_t>(ambassadorPid), nullptr, 0);
}
BENCHMARK(BM_ServiceExchange)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AmbassadorLife(benchmark::State& state)
{
    chooseStandIn();
    for (auto _ : state) {
        auto ambassador = std::make_unique<RTI::RTIambassador>();
        const long pid = ambassador->privateRefs->handle_RTIA;
        ambassador.reset();
        // Reaping is the federate process's business, not the library's.
        state.PauseTiming();
        waitpid(static_cast<pid_t>(pid), nullptr, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AmbassadorLife)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
